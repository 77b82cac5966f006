/*
 * Turns the text of one registry key into an ordered list of named values and back. Parsing peels
 * off one physical line at a time, joins wrapped lines, splits the result into name and data, and
 * hands each whole value to Set. Set is where entries are added or replaced, and it keeps the
 * vector of entries and the index of folded names in step. Format walks the vector, so values come
 * out in the order in which their names were first set.
 */
#include "toolkit/formats/RegValueList.h"

#include <optional>

namespace tk {

namespace {

constexpr std::string_view HeaderLine = "Windows Registry Editor Version 5.00";
constexpr std::string_view RootName = "HKEY_CURRENT_USER";
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr char HexDigits[] = "0123456789abcdef";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameName(text.substr(0, prefix.size()), prefix);
}

// Splits off the next physical line, without its LF and a CR before it.
std::string_view NextLine(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without the npos case, end + 1 would wrap to 0, nothing would be removed, and the loop in
    // Parse would never finish on a last line that has no LF.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// Reads the quoted name or "@" at the start of a value line; removes it from `line`.
std::optional<std::string> ParseName(std::string_view& line)
{
    if (!line.empty() && line.front() == '@') {
        line.remove_prefix(1);
        // An empty name is a successful result here, distinct from nullopt, and AppendName writes
        // it back as "@".
        return std::string();
    }
    if (line.empty() || line.front() != '"')
        return std::nullopt;
    std::string name;
    std::size_t i = 1;
    // Stops at the first unescaped quote: the text "a\"b" between its outer quotes gives the name
    // a"b. A backslash may stand only before another backslash or a quote; before anything else
    // the whole line is refused.
    while (i < line.size() && line[i] != '"') {
        if (line[i] == '\\') {
            if (i + 1 >= line.size() || (line[i + 1] != '\\' && line[i + 1] != '"'))
                return std::nullopt;
            ++i;
        }
        name.push_back(line[i]);
        ++i;
    }
    if (i >= line.size())
        return std::nullopt;
    line.remove_prefix(i + 1);
    return name;
}

// Reads "dword:" with exactly eight hex digits; fewer would be a line cut short.
std::optional<TRegValue> ParseDword(std::string_view digits)
{
    if (digits.size() != 8)
        return std::nullopt;
    std::uint32_t number = 0;
    for (char c : digits) {
        const int v = HexValue(c);
        if (v < 0)
            return std::nullopt;
        // Eight digits of four bits fill the 32 bits exactly, so no digit is shifted out.
        number = (number << 4) | static_cast<std::uint32_t>(v);
    }
    TRegValue value{TRegDataType::rdInteger, {}};
    // Stores the lowest byte first: 0000006a becomes 6a 00 00 00. Format relies on this order when
    // it prints the bytes from last to first.
    for (int shift = 0; shift < 32; shift += 8)
        value.Data.push_back(static_cast<std::uint8_t>(number >> shift));
    return value;
}

// Reads "hex:" with comma-separated pairs of hex digits, or none at all.
std::optional<TRegValue> ParseHex(std::string_view pairs)
{
    TRegValue value{TRegDataType::rdBinary, {}};
    if (pairs.empty())
        return value;
    // N bytes take 3N - 1 characters, so "4e,40" has 5 and 5 % 3 is 2. This refuses a trailing
    // comma and also guarantees that pairs[i + 1] exists in the loop.
    if (pairs.size() % 3 != 2)
        return std::nullopt;
    value.Data.reserve(pairs.size() / 3 + 1);
    for (std::size_t i = 0; i < pairs.size(); i += 3) {
        const int high = HexValue(pairs[i]);
        const int low = HexValue(pairs[i + 1]);
        // The last pair has no separator after it, hence the bounds test before looking for the
        // comma.
        if (high < 0 || low < 0 || (i + 2 < pairs.size() && pairs[i + 2] != ','))
            return std::nullopt;
        value.Data.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return value;
}

std::optional<TRegEntry> ParseValueLine(std::string_view line)
{
    std::optional<std::string> name = ParseName(line);
    if (!name || line.empty() || line.front() != '=')
        return std::nullopt;
    line.remove_prefix(1);
    std::optional<TRegValue> value;
    // Any other kind of data, such as a quoted string or "hex(2):", matches neither prefix and
    // leaves the value empty, so the line is refused.
    if (StartsWithNoCase(line, "dword:"))
        value = ParseDword(line.substr(6));
    else if (StartsWithNoCase(line, "hex:"))
        value = ParseHex(line.substr(4));
    if (!value)
        return std::nullopt;
    return TRegEntry{std::move(*name), std::move(*value)};
}

// Joins the continuation lines of a wrapped hex value to `line`. Returns false when the last
// line still asks for a continuation that the text does not have.
bool JoinContinuations(std::string_view first, std::string_view& rest, std::string& joined)
{
    joined.assign(first);
    while (joined.size() >= 2 && joined.ends_with(",\\")) {
        if (rest.empty())
            return false;
        // Drops only the backslash; the comma stays to separate the last pair from the first one
        // on the next line.
        joined.pop_back();
        std::string_view next = NextLine(rest);
        const std::size_t indent = next.find_first_not_of(" \t");
        next.remove_prefix(indent == std::string_view::npos ? next.size() : indent);
        joined.append(next);
    }
    return true;
}

// Escapes backslashes and quotes, the two characters that ParseName unescapes, so a name survives
// a round trip.
void AppendName(std::string& out, std::string_view name)
{
    if (name.empty()) {
        out.push_back('@');
        return;
    }
    out.push_back('"');
    for (char c : name) {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
}

void AppendHexByte(std::string& out, std::uint8_t byte)
{
    out.push_back(HexDigits[byte >> 4]);
    out.push_back(HexDigits[byte & 0x0F]);
}

}  // namespace

TRegValueList TRegValueList::Parse(std::string_view text)
{
    TRegValueList list;
    if (text.size() > MaxTextSize)
        return list;
    if (text.starts_with(Utf8ByteOrderMark))
        text.remove_prefix(Utf8ByteOrderMark.size());

    // Values belong to the first key section; anything before it is the header, and a second
    // section would be another key's values.
    bool inSection = false;
    std::string joined;
    while (!text.empty()) {
        const std::string_view line = NextLine(text);
        if (!line.empty() && line.front() == '[') {
            if (inSection)
                break;
            // The key path between the brackets is not compared with anything; whichever section
            // comes first supplies the values.
            inSection = true;
            continue;
        }
        if (!inSection || line.empty() || (line.front() != '"' && line.front() != '@'))
            continue;
        // A false result means the text is used up, so this continue also ends the loop.
        if (!JoinContinuations(line, text, joined))
            continue;
        // Set refuses an unusable value name, as it does for every caller.
        if (std::optional<TRegEntry> entry = ParseValueLine(joined))
            list.Set(entry->Name, entry->Value.Type, entry->Value.Data);
    }
    return list;
}

std::string TRegValueList::Format(std::string_view keyPath) const
{
    std::string out;
    out.append(HeaderLine).append("\n\n[").append(RootName);
    if (!keyPath.empty())
        out.append("\\").append(keyPath);
    out.append("]\n");
    for (const TRegEntry& entry : FEntries) {
        AppendName(out, entry.Name);
        const std::vector<std::uint8_t>& data = entry.Value.Data;
        if (entry.Value.Type == TRegDataType::rdInteger) {
            out.append("=dword:");
            for (std::size_t i = data.size(); i-- > 0;)
                AppendHexByte(out, data[i]);
        } else {
            out.append("=hex:");
            for (std::size_t i = 0; i < data.size(); ++i) {
                if (i > 0)
                    out.push_back(',');
                AppendHexByte(out, data[i]);
            }
        }
        out.push_back('\n');
    }
    return out;
}

// The pointer leads into the entries vector, so a later Set that adds a value may leave it
// dangling.
const TRegValue* TRegValueList::Find(std::string_view name) const
{
    const auto found = FIndex.find(FoldedName(name));
    return found == FIndex.end() ? nullptr : &FEntries[found->second].Value;
}

bool TRegValueList::Set(std::string_view name, TRegDataType type, std::span<const std::uint8_t> data)
{
    // The four-byte rule ensures that Format prints the exactly eight digits that ParseDword
    // demands.
    if (!IsValidValueName(name) || (type == TRegDataType::rdInteger && data.size() != 4))
        return false;
    TRegValue value{type, std::vector<std::uint8_t>(data.begin(), data.end())};
    // The size before the push is the position the new entry will take. For a name already
    // present, try_emplace leaves the stored position alone, and only that entry's value is
    // replaced.
    const auto [place, added] = FIndex.try_emplace(FoldedName(name), FEntries.size());
    if (added)
        FEntries.push_back(TRegEntry{std::string(name), std::move(value)});
    else
        FEntries[place->second].Value = std::move(value);
    return true;
}

}  // namespace tk
