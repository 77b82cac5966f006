#pragma once
// The registry accessor: opens one key at a time under HKEY_CURRENT_USER and reads and writes
// its values. A key path that begins with a backslash is taken from the root; any other path
// is taken relative to the open key, or from the root when no key is open.
//
// Tests of existence, opening and deletion report failure as a false result; a read or write
// that fails raises Exception, and so does a read of a value that is missing, of another type
// or, for binary data, of another size than asked. Keys are opened for full access, also by the
// existence test, so a key that refuses it counts as absent.

#include "toolkit/backend/Backend.h"
#include "toolkit/core/StringList.h"
#include "toolkit/settings/SettingsStore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tk {

class TRegistry {
public:
    // An accessor over the backend's per-user store.
    TRegistry() : TRegistry(backend::Current().Settings()) {}
    explicit TRegistry(TSettingsStore& store) : FStore(store) {}
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;
    // Closes the open key.
    ~TRegistry() { CloseKey(); }

    bool KeyExists(std::string_view key) const;
    // Opens the key, creating it and its missing parents when `canCreate` is true. On failure
    // the key that was open stays open.
    bool OpenKey(std::string_view key, bool canCreate);
    void CloseKey();
    // Deletes the key with its values and sub-keys.
    bool DeleteKey(std::string_view key);
    // Replaces the list's contents with the names of the open key's sub-keys. Raises Exception
    // when no key is open or the key cannot be listed, so that a caller never mistakes a failed
    // listing for a key without sub-keys.
    void GetKeyNames(TStringList& strings) const;
    bool ValueExists(std::string_view name) const;

    // A REG_DWORD value: four bytes, little-endian, read back as a signed number.
    void WriteInteger(std::string_view name, std::int32_t value);
    std::int32_t ReadInteger(std::string_view name) const;
    // A REG_BINARY value of `bufSize` bytes. Reading raises unless the value holds exactly
    // `bufSize` bytes; it returns the number of bytes read.
    void WriteBinaryData(std::string_view name, const void* buffer, std::int32_t bufSize);
    std::int32_t ReadBinaryData(std::string_view name, void* buffer, std::int32_t bufSize) const;

    bool GetHasCurrentKey() const { return FKeyOpen; }
    // The open key's path from the root, without a leading backslash.
    const std::string& GetCurrentPath() const { return FCurrentPath; }

private:
    std::string ResolvePath(std::string_view key) const;
    TRegValue ReadChecked(std::string_view name, TRegDataType type, std::size_t size) const;
    void WriteChecked(std::string_view name, TRegDataType type, std::span<const std::uint8_t> data);

    TSettingsStore& FStore;
    std::string FCurrentPath;
    bool FKeyOpen = false;
};

}  // namespace tk
