#pragma once
// The program's own resources: files carried inside the program and found by name and type,
// as a Windows module finds its resources ("SHKALA" of type "BITMAP", "KLIC5" of type "WAVE").

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/core/Exception.h"

namespace tk {

// One entry of the table that the build generates from the files in assets/.
struct TResourceEntry {
    const char* Name;
    const char* Type;
    const std::uint8_t* Data;
    std::size_t Size;
};

// Installs the table of the resources that the program carries, which FindResource reads from
// then on. The program's entry installs it before anything is loaded; the table lives as long as
// the program. Before that, the program carries no resources.
void UseResources(std::span<const TResourceEntry> table);

// Finds a resource by name and type, both compared without regard to case as Windows does.
// Returns nothing when the program carries no such resource.
std::optional<std::span<const std::uint8_t>> FindResource(std::string_view name, std::string_view type);

// Finds a resource and hands its bytes to `read`. Raises Exception, its message beginning with
// `what` ("Sound", "Icon", ...) and the name, when there is no such resource or `read` raises.
template <class TRead>
auto ReadResource(std::string_view name, std::string_view type, std::string_view what, TRead&& read)
{
    const auto bytes = FindResource(name, type);
    const std::string title = std::string(what) + " resource " + std::string(name);
    if (!bytes)
        throw Exception(title + " not found");
    try {
        return read(*bytes);
    } catch (const Exception& e) {
        throw Exception(title + ": " + e.Message());
    }
}

}  // namespace tk
