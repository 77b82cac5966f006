/*
 * Each conversion calls the API twice: without a buffer to learn the length, then into a string of
 * exactly that size. Both calls pass the source length, so a view needs no terminating NUL and
 * none is counted.
 */
#include "backends/win32/Win32Text.h"

#include <climits>

#include "backends/win32/Win32Api.h"
#include "toolkit/settings/SettingsStore.h"

namespace tk {

std::optional<std::wstring> TWin32Text::Widen(std::string_view text)
{
    // The API rejects a zero length, so without this an empty text would come back as nullopt
    // rather than an empty string.
    if (text.empty())
        return std::wstring();
    // A NUL would cut the name short inside Windows and so name something else.
    if (text.size() > INT_MAX || text.find('\0') != std::string_view::npos || !IsWellFormedUtf8(text))
        return std::nullopt;
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length) != length)
        return std::nullopt;
    return wide;
}

std::string TWin32Text::Narrow(std::wstring_view text)
{
    if (text.empty() || text.size() > INT_MAX)
        return std::string();
    const int size = static_cast<int>(text.size());
    // Length counts bytes, not characters: the single unit U+20AC gives 3.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return std::string();
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

}  // namespace tk
