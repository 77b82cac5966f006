#pragma once
// Text between the toolkit and Windows: the toolkit's strings are UTF-8, the wide Win32 calls take
// UTF-16. A conversion never fails: ill-formed input yields nothing, so that a bad name reaches
// Windows as a refusal rather than as some other, accidentally valid name.

#include <optional>
#include <string>
#include <string_view>

namespace tk {

class TWin32Text {
public:
    // UTF-8 to UTF-16; nothing when the text is not well-formed UTF-8 or holds a NUL.
    static std::optional<std::wstring> Widen(std::string_view text);
    // UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
    static std::string Narrow(std::wstring_view text);
};

}  // namespace tk
