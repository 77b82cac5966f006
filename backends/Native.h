#pragma once
// The native backend of the platform the program is built for: the one that the program's entry
// installs. Each native backend (sdl, win32) defines this; a program links exactly one.

#include "toolkit/backend/Backend.h"

namespace backend {

Backend& Native();

}  // namespace backend
