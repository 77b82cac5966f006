// The resource table: one entry for every asset file, with the file's bytes compiled in. Both
// included files are generated at build time from the files in this folder.
#include <cstdint>

#include "assets/ProgramResources.h"

namespace {
#include "ResourceData.inc"

const tk::TResourceEntry Table[] = {
#include "ResourceEntries.inc"
};

}  // namespace

std::span<const tk::TResourceEntry> ProgramResources()
{
    return Table;
}
