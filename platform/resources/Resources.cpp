#include "platform/resources/Resources.h"

#include <cctype>

namespace tk {

namespace {

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::optional<std::span<const std::uint8_t>> FindResource(std::string_view name, std::string_view type)
{
    for (std::size_t i = 0; i < ResourceCount; ++i) {
        const TResourceEntry& e = ResourceTable[i];
        if (SameName(e.Name, name) && SameName(e.Type, type))
            return std::span<const std::uint8_t>(e.Data, e.Size);
    }
    return std::nullopt;
}

}  // namespace tk
