#pragma once
// The values of one key in the order in which they were first written, and their text form:
// the registry editor's export syntax, one key per file, as the folder-tree settings store keeps
// it in each key's "values.reg":
//
//     Windows Registry Editor Version 5.00
//
//     [HKEY_CURRENT_USER\Software\Lumko\Tempa]
//     "Frequency"=hex:00,00,00,00,00,00,4e,40
//     "Top"=dword:0000006a
//
// Reading is forgiving line by line: a line that does not parse is a missing value, never an
// error, so a damaged file reads as whatever values in it are still whole.

#include "toolkit/settings/SettingsStore.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tk {

struct TRegEntry {
    std::string Name;
    TRegValue Value;
    friend bool operator==(const TRegEntry&, const TRegEntry&) = default;
};

class TRegValueList {
public:
    // The largest text that Parse reads; a longer one holds no values. The store refuses a
    // write whose text would be longer, so everything written can be read back.
    static constexpr std::size_t MaxTextSize = std::size_t{1} << 20;

    // Reads the values of the first key section of an export text. Lines may end in LF or
    // CR LF; a leading UTF-8 byte order mark is skipped; a hex value may continue over lines
    // ending in ",\" as the registry editor wraps them. A later value of the same name
    // replaces an earlier one in the earlier one's place.
    static TRegValueList Parse(std::string_view text);

    // The export text of these values as the key `keyPath` (relative to HKEY_CURRENT_USER):
    // LF line ends, lower-case hex digits, one line per value.
    std::string Format(std::string_view keyPath) const;

    // The value of that name, compared without regard to case; null when there is none.
    const TRegValue* Find(std::string_view name) const;

    // Sets a value, keeping the place of an existing value of the same name (whose spelling
    // also stays). False, changing nothing, when the name is unusable or an integer is not
    // four bytes long.
    bool Set(std::string_view name, TRegDataType type, std::span<const std::uint8_t> data);

    const std::vector<TRegEntry>& GetEntries() const { return FEntries; }
    std::size_t GetCount() const { return FEntries.size(); }

    friend bool operator==(const TRegValueList& a, const TRegValueList& b)
    {
        return a.FEntries == b.FEntries;
    }

private:
    // Entry positions by name folded to lower case, so that a file of many values reads in
    // linear time.
    std::unordered_map<std::string, std::size_t> FIndex;
    std::vector<TRegEntry> FEntries;
};

}  // namespace tk
