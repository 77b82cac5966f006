/*
 * Holds the naming rules for the settings tree. SplitKeyPath cuts a path at its backslashes and
 * passes each piece to IsValidKeyName, which, like IsValidValueName, combines a length limit, the
 * control character test and the UTF-8 check. One bad name rejects the whole path.
 */
#include "toolkit/settings/SettingsStore.h"

#include <algorithm>

namespace tk {

namespace {

bool HasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up would be negative
        // and count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

}  // namespace

bool IsWellFormedUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        std::uint32_t smallest = 0;
        // The lead byte gives the sequence length and the top bits of the code; `smallest` is the
        // lowest code that needs that length.
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1Fu;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0Fu;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07u;
            smallest = 0x10000;
        } else {
            return false;
        }
        // Since i is below the size here, the subtraction cannot wrap, and the loop below stays
        // inside the text.
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: C3 A9 starts with 3 and becomes 0xC0 | 0x29 =
            // 0xE9.
            code = (code << 6) | (next & 0x3Fu);
        }
        // C0 80 decodes to 0, below its smallest code 0x80, and is refused as overlong.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

bool IsValidKeyName(std::string_view name)
{
    if (name.empty() || name.size() > MaxKeyNameLength || name == "." || name == "..")
        return false;
    if (name.find_first_of("\\/") != std::string_view::npos || HasControlCharacter(name))
        return false;
    return IsWellFormedUtf8(name);
}

bool IsValidValueName(std::string_view name)
{
    return name.size() <= MaxValueNameLength && !HasControlCharacter(name) && IsWellFormedUtf8(name);
}

// The returned names are views into `path`, so its text must outlive them.
std::optional<std::vector<std::string_view>> SplitKeyPath(std::string_view path)
{
    std::vector<std::string_view> names;
    if (path.empty())
        return names;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('\\', start);
        const std::string_view name =
            path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        if (!IsValidKeyName(name))
            return std::nullopt;
        names.push_back(name);
        if (end == std::string_view::npos)
            return names;
        // After a trailing backslash, start equals the path's size; the next piece is then empty
        // and the path is rejected.
        start = end + 1;
    }
}

}  // namespace tk
