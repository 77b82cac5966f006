#include "toolkit/backend/Backend.h"

#include <cstdio>
#include <cstdlib>

namespace backend {

namespace {

// Set once by the entry, before the application starts, and read by the GUI thread only.
Backend* Installed = nullptr;

}  // namespace

void Install(Backend* backend)
{
    Installed = backend;
}

Backend& Current()
{
    if (!Installed) {
        std::fputs("metronome: no backend installed before the toolkit was used\n", stderr);
        std::abort();
    }
    return *Installed;
}

}  // namespace backend
