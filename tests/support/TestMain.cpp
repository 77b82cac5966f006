// The entry of the tests that run on the headless backend: as the program's entry does, it
// installs the backend and the program's resources before anything uses them.
#include <gtest/gtest.h>

#include "assets/ProgramResources.h"
#include "backends/headless/Headless.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    tk::UseResources(ProgramResources());
    headless::Reset();
    return RUN_ALL_TESTS();
}
