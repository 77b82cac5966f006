#pragma once
// A settings store held in memory: the headless backend's registry, and the reference that the
// folder-tree store is tested against. Key names compare without regard to case, as in the
// registry. Two switches let tests stand in for a registry that refuses: a read-only store
// refuses every change, and a key can be made to refuse full access, so that it counts as
// absent although it is there.

#include "toolkit/formats/RegValueList.h"
#include "toolkit/settings/SettingsStore.h"

#include <memory>
#include <string>
#include <vector>

namespace tk {

class TMemorySettingsStore : public TSettingsStore {
public:
    TMemorySettingsStore();
    ~TMemorySettingsStore() override;

    bool KeyExists(std::string_view path) const override;
    bool CreateKey(std::string_view path) override;
    bool DeleteKey(std::string_view path) override;
    std::optional<std::vector<std::string>> GetKeyNames(std::string_view path) const override;
    bool WriteValue(std::string_view path, std::string_view name, TRegDataType type,
                    std::span<const std::uint8_t> data) override;
    std::optional<TRegValue> ReadValue(std::string_view path, std::string_view name) const override;

    // While read-only, creating, deleting and writing fail and change nothing.
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    // Makes an existing key refuse full access, or grant it again. False when there is no
    // such key.
    bool SetAccessDenied(std::string_view path, bool denied);

    // The values of a key in their write order; null when the key does not exist. For tests
    // that check what was written, including keys that refuse access.
    const TRegValueList* GetValues(std::string_view path) const;

private:
    struct TKeyNode {
        std::string Name;
        TRegValueList Values;
        std::vector<std::unique_ptr<TKeyNode>> SubKeys;
        bool AccessDenied = false;
    };

    // The sub-key of `node` with the given name, compared as the registry compares names.
    static TKeyNode* FindChild(const TKeyNode& node, std::string_view name);
    // The key's node whatever its access; null when the path names no key.
    TKeyNode* FindNode(std::string_view path) const;
    // The key's node when it grants full access.
    TKeyNode* FindAccessibleNode(std::string_view path) const;

    std::unique_ptr<TKeyNode> FRoot;
    bool FReadOnly = false;
};

}  // namespace tk
