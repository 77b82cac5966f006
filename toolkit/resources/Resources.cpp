/*
 * Keeps a view of the one installed table and searches it from front to back, so the first of two
 * entries with equal name and type wins.
 */
#include "toolkit/resources/Resources.h"

#include "toolkit/core/NameCase.h"

namespace tk {

namespace {

std::span<const TResourceEntry> Installed;

}  // namespace

void UseResources(std::span<const TResourceEntry> table)
{
    Installed = table;
}

std::optional<std::span<const std::uint8_t>> FindResource(std::string_view name, std::string_view type)
{
    for (const TResourceEntry& e : Installed) {
        if (SameName(e.Name, name) && SameName(e.Type, type))
            return std::span<const std::uint8_t>(e.Data, e.Size);
    }
    return std::nullopt;
}

}  // namespace tk
