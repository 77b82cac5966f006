// The entry of the tests of the Windows backend itself: as the program's entry does, it installs
// the Windows backend and the program's own resources before anything uses them.
#include <gtest/gtest.h>

#include "assets/ProgramResources.h"
#include "backends/Native.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    tk::UseResources(ProgramResources());
    backend::Install(&backend::Native());
    return RUN_ALL_TESTS();
}
