// The resource table: one entry for every asset file, with the file's bytes compiled in. Both
// included files are generated at build time from the files in this folder.
#include <cstdint>

#include "platform/resources/Resources.h"

namespace {
#include "ResourceData.inc"
}  // namespace

namespace tk {

const TResourceEntry ResourceTable[] = {
#include "ResourceEntries.inc"
};
const std::size_t ResourceCount = sizeof(ResourceTable) / sizeof(ResourceTable[0]);

}  // namespace tk
