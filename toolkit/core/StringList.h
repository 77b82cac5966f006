#pragma once
// A list of strings in the order they were added, as the registry accessor fills it with the
// names of a key's sub-keys.

#include <string>
#include <string_view>
#include <vector>

namespace tk {

class TStringList {
public:
    void Add(std::string_view text) { FStrings.emplace_back(text); }
    void Clear() { FStrings.clear(); }
    int GetCount() const { return static_cast<int>(FStrings.size()); }
    // The string at `index`; raises Exception when the index is outside the list.
    const std::string& GetString(int index) const;
    // The index of the first string equal to `text` without regard to ASCII case, or -1.
    int IndexOf(std::string_view text) const;

private:
    std::vector<std::string> FStrings;
};

}  // namespace tk
