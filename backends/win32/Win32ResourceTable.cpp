// The resource table of the Windows program. The program carries its pictures, its click and its
// icon as Windows resources compiled from assets/metronome.rc, so the table that the program's entry installs
// is filled from the program's own module, in place of the table of embedded files that the other builds
// link. The entries are generated from the .rc file, so the two cannot disagree.

#include <list>
#include <vector>

#include "assets/ProgramResources.h"
#include "backends/win32/Win32Api.h"
#include "backends/win32/Win32ModuleResources.h"

namespace {

// Holds the rebuilt files for the life of the program; a list, so that their bytes never move.
std::list<std::vector<std::uint8_t>>& Files()
{
    static std::list<std::vector<std::uint8_t>> files;
    return files;
}

tk::TResourceEntry ModuleResource(const char* name, const char* type)
{
    const tk::TWin32ModuleResources module(GetModuleHandleW(nullptr));
    auto file = module.ReadFile(name, type);
    // A resource that cannot be read stays in the table as an empty file, which every reader
    // refuses with a clear error naming the resource.
    if (!file)
        return tk::TResourceEntry{name, type, nullptr, 0};
    Files().push_back(std::move(*file));
    return tk::TResourceEntry{name, type, Files().back().data(), Files().back().size()};
}

}  // namespace

std::span<const tk::TResourceEntry> ProgramResources()
{
    static const tk::TResourceEntry table[] = {
#include "ModuleResourceEntries.inc"
    };
    return table;
}
