#pragma once
// The settings store on Windows: the real registry under HKEY_CURRENT_USER. Every key is opened
// for full access (KEY_ALL_ACCESS), also by the existence test, so that a key which refuses full
// access counts as absent, as the program's settings rules want. Integers are REG_DWORD values,
// binary data REG_BINARY values; a value of any other registry type reads as missing.
//
// Names travel as UTF-16 through the wide registry calls, so that every well-formed UTF-8 name
// reaches the registry unchanged whatever the system's ANSI code page; for the program's own
// ASCII names this is the same as the ANSI calls.

#include <optional>
#include <string>

#include "toolkit/settings/SettingsStore.h"

namespace tk {

class TWin32RegistryStore : public TSettingsStore {
public:
    // All paths are taken below `base`, itself a key path under HKEY_CURRENT_USER; the program
    // uses HKEY_CURRENT_USER itself (an empty base), the tests a key of their own. An unusable
    // base makes a store in which every key is absent and nothing can be made.
    explicit TWin32RegistryStore(std::string_view base = {});

    bool KeyExists(std::string_view path) const override;
    bool CreateKey(std::string_view path) override;
    bool DeleteKey(std::string_view path) override;
    std::optional<std::vector<std::string>> GetKeyNames(std::string_view path) const override;
    bool WriteValue(std::string_view path, std::string_view name, TRegDataType type,
                    std::span<const std::uint8_t> data) override;
    std::optional<TRegValue> ReadValue(std::string_view path, std::string_view name) const override;

private:
    // The path below HKEY_CURRENT_USER in UTF-16; nothing when the path names no usable key.
    std::optional<std::wstring> FullPath(std::string_view path) const;

    std::optional<std::string> FBase;
};

}  // namespace tk
