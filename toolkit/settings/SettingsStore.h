#pragma once
// The per-user settings store behind TRegistry: a tree of keys under HKEY_CURRENT_USER, each
// holding named values of a registry type. Windows has the real registry; elsewhere a folder
// tree of registry-export files stands for it, and the tests use one held in memory.
//
// Key paths are relative to HKEY_CURRENT_USER, their names separated by backslashes, as in
// "Software\\Lumko\\Tempa". A path with an empty or otherwise unusable name in it (see
// IsValidKeyName) names no key: it counts as absent and cannot be created.

#include "toolkit/core/NameCase.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// The registry types that the program stores.
enum class TRegDataType : std::uint8_t {
    rdInteger,  // REG_DWORD: four bytes, little-endian
    rdBinary,   // REG_BINARY: any number of bytes
};

struct TRegValue {
    TRegDataType Type = TRegDataType::rdBinary;
    std::vector<std::uint8_t> Data;
    friend bool operator==(const TRegValue&, const TRegValue&) = default;
};

class TSettingsStore {
public:
    TSettingsStore() = default;
    TSettingsStore(const TSettingsStore&) = delete;
    TSettingsStore& operator=(const TSettingsStore&) = delete;
    virtual ~TSettingsStore() = default;

    // True when the key exists and grants full access (reading, writing, listing).
    virtual bool KeyExists(std::string_view path) const = 0;
    // Creates the key and any missing parent; true when the key exists afterwards.
    virtual bool CreateKey(std::string_view path) = 0;
    // Deletes the key with its values and all its sub-keys; true when it is gone.
    virtual bool DeleteKey(std::string_view path) = 0;
    // The names of the key's sub-keys, sorted without regard to case; nothing when the key
    // does not exist or cannot be listed.
    virtual std::optional<std::vector<std::string>> GetKeyNames(std::string_view path) const = 0;
    // Writes a value of an existing key, replacing any value of the same name (compared
    // without regard to case) in its place. False when the key does not exist, the name is
    // unusable (see IsValidValueName), an integer is not four bytes long, or the store fails.
    virtual bool WriteValue(std::string_view path, std::string_view name, TRegDataType type,
                            std::span<const std::uint8_t> data) = 0;
    // Reads a value; nothing when the key or the value does not exist.
    virtual std::optional<TRegValue> ReadValue(std::string_view path, std::string_view name) const = 0;
};

// The longest key name and value name that the registry accepts.
constexpr std::size_t MaxKeyNameLength = 255;
constexpr std::size_t MaxValueNameLength = 16383;

// A key name is 1 to 255 bytes of well-formed UTF-8 without control characters, backslash or
// slash, and is neither "." nor "..". The last three rules are stricter than the registry's:
// the folder-tree store maps key names onto folder names and must never leave its root.
bool IsValidKeyName(std::string_view name);

// A value name is up to 16383 bytes of well-formed UTF-8 without control characters; the empty
// name is the key's default value. Control characters are refused because the export format
// holds one value per line.
bool IsValidValueName(std::string_view name);

// Splits a key path into its names. An empty path is HKEY_CURRENT_USER itself (no names).
// Nothing when any name in it is not a valid key name.
std::optional<std::vector<std::string_view>> SplitKeyPath(std::string_view path);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsWellFormedUtf8(std::string_view text);

}  // namespace tk
