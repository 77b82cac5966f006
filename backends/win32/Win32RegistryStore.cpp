#include "backends/win32/Win32RegistryStore.h"

#include <algorithm>
#include <limits>

#include "backends/win32/Win32Api.h"
#include "backends/win32/Win32Text.h"

namespace tk {

namespace {

// An open registry key that is closed when it goes out of scope.
class TOpenKey {
public:
    TOpenKey() = default;
    TOpenKey(const TOpenKey&) = delete;
    TOpenKey& operator=(const TOpenKey&) = delete;
    ~TOpenKey()
    {
        if (FKey)
            RegCloseKey(FKey);
    }
    HKEY* Out() { return &FKey; }
    HKEY Get() const { return FKey; }

private:
    HKEY FKey = nullptr;
};

// Opens an existing key for full access.
bool OpenFull(const std::wstring& path, TOpenKey& key)
{
    return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, key.Out()) == ERROR_SUCCESS;
}

}  // namespace

TWin32RegistryStore::TWin32RegistryStore(std::string_view base)
{
    if (SplitKeyPath(base))
        FBase = std::string(base);
}

std::optional<std::wstring> TWin32RegistryStore::FullPath(std::string_view path) const
{
    if (!FBase || !SplitKeyPath(path))
        return std::nullopt;
    std::string full = *FBase;
    if (!full.empty() && !path.empty())
        full += '\\';
    full += path;
    return TWin32Text::Widen(full);
}

bool TWin32RegistryStore::KeyExists(std::string_view path) const
{
    const auto full = FullPath(path);
    TOpenKey key;
    return full && OpenFull(*full, key);
}

bool TWin32RegistryStore::CreateKey(std::string_view path)
{
    const auto full = FullPath(path);
    if (!full)
        return false;
    // Creates every missing key on the way; an existing key is opened, and must grant full
    // access like any other.
    TOpenKey key;
    return RegCreateKeyExW(HKEY_CURRENT_USER, full->c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, key.Out(), nullptr) == ERROR_SUCCESS;
}

bool TWin32RegistryStore::DeleteKey(std::string_view path)
{
    const auto names = SplitKeyPath(path);
    const auto full = FullPath(path);
    // HKEY_CURRENT_USER and the store's own base are never deleted.
    if (!names || names->empty() || !full)
        return false;
    {
        // Only a key that exists and may be opened is deleted; the handle closes before that.
        TOpenKey key;
        if (!OpenFull(*full, key))
            return false;
    }
    // With a sub-key given, the tree deletion removes that key itself after its contents.
    return RegDeleteTreeW(HKEY_CURRENT_USER, full->c_str()) == ERROR_SUCCESS;
}

std::optional<std::vector<std::string>> TWin32RegistryStore::GetKeyNames(std::string_view path) const
{
    const auto full = FullPath(path);
    TOpenKey key;
    if (!full || !OpenFull(*full, key))
        return std::nullopt;
    std::vector<std::string> names;
    // Key names are at most 255 characters; one more for the terminating NUL.
    wchar_t name[MaxKeyNameLength + 1];
    for (DWORD index = 0;; ++index) {
        DWORD length = MaxKeyNameLength + 1;
        const LONG result =
            RegEnumKeyExW(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        // A listing that failed part way must not pass for a complete one.
        if (result != ERROR_SUCCESS)
            return std::nullopt;
        names.push_back(TWin32Text::Narrow(std::wstring_view(name, length)));
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NameLess(a, b); });
    return names;
}

bool TWin32RegistryStore::WriteValue(std::string_view path, std::string_view name, TRegDataType type,
                                     std::span<const std::uint8_t> data)
{
    if (!IsValidValueName(name) || (type == TRegDataType::rdInteger && data.size() != 4) ||
        data.size() > std::numeric_limits<DWORD>::max())
        return false;
    const auto full = FullPath(path);
    const auto wideName = TWin32Text::Widen(name);
    TOpenKey key;
    if (!full || !wideName || !OpenFull(*full, key))
        return false;
    const DWORD regType = type == TRegDataType::rdInteger ? REG_DWORD : REG_BINARY;
    return RegSetValueExW(key.Get(), wideName->c_str(), 0, regType, data.data(),
                          static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

std::optional<TRegValue> TWin32RegistryStore::ReadValue(std::string_view path, std::string_view name) const
{
    const auto full = FullPath(path);
    const auto wideName = TWin32Text::Widen(name);
    TOpenKey key;
    if (!IsValidValueName(name) || !full || !wideName || !OpenFull(*full, key))
        return std::nullopt;
    TRegValue value;
    // Another writer may grow the value between asking for its size and reading it: ask again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExW(key.Get(), wideName->c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        if (type != REG_DWORD && type != REG_BINARY)
            return std::nullopt;
        value.Data.resize(size);
        DWORD got = size;
        const LONG result =
            RegQueryValueExW(key.Get(), wideName->c_str(), nullptr, &type, value.Data.data(), &got);
        if (result == ERROR_MORE_DATA)
            continue;
        if (result != ERROR_SUCCESS || (type != REG_DWORD && type != REG_BINARY))
            return std::nullopt;
        value.Type = type == REG_DWORD ? TRegDataType::rdInteger : TRegDataType::rdBinary;
        value.Data.resize(got);
        return value;
    }
    return std::nullopt;
}

}  // namespace tk
