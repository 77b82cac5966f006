// FIXME: replaced by the table generated from the asset files.
#include "platform/resources/Resources.h"

namespace tk {
const TResourceEntry ResourceTable[] = {{"", "", nullptr, 0}};
const std::size_t ResourceCount = 0;
}  // namespace tk
