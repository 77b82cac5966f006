/*
 * Finds a resource's bytes by scanning one table in order for an entry matching both name and
 * type.
 */
#include "platform/resources/Resources.h"

#include "platform/NameCase.h"

namespace tk {

std::optional<std::span<const std::uint8_t>> FindResource(std::string_view name, std::string_view type)
{
    for (std::size_t i = 0; i < ResourceCount; ++i) {
        const TResourceEntry& e = ResourceTable[i];
        // The first match wins; the span views the entry's data without copying.
        if (SameName(e.Name, name) && SameName(e.Type, type))
            return std::span<const std::uint8_t>(e.Data, e.Size);
    }
    return std::nullopt;
}

}  // namespace tk
