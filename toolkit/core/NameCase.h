#pragma once
// Names compared the way Windows compares the names of resources, registry keys and values: ASCII
// letters without regard to case, every other byte exactly.

#include <string>
#include <string_view>

namespace tk {

bool SameName(std::string_view a, std::string_view b);
// Orders names without regard to ASCII case; used to sort sub-key listings.
bool NameLess(std::string_view a, std::string_view b);
// The name as SameName compares it: ASCII letters in lower case. Two names are the same exactly
// when their folded forms are equal, so the folded form can key an index.
std::string FoldedName(std::string_view name);

}  // namespace tk
