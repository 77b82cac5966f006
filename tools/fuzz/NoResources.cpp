// The fuzz targets carry no program resources: the resource lookup behind the readers' loading
// functions finds nothing.
#include "platform/resources/Resources.h"

namespace tk {
const TResourceEntry ResourceTable[] = {{"", "", nullptr, 0}};
const std::size_t ResourceCount = 0;
}  // namespace tk
