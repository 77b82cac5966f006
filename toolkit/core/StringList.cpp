/*
 * Gives checked access by index and a linear search that ignores ASCII case and stops at the first
 * match.
 */
#include "toolkit/core/StringList.h"

#include "toolkit/core/Exception.h"
#include "toolkit/core/NameCase.h"

namespace tk {

const std::string& TStringList::GetString(int index) const
{
    // Negative values must stop here, before the cast turns them into huge ones.
    if (index < 0 || index >= GetCount())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    return FStrings[static_cast<std::size_t>(index)];
}

int TStringList::IndexOf(std::string_view text) const
{
    for (std::size_t i = 0; i < FStrings.size(); ++i) {
        if (SameName(FStrings[i], text))
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace tk
