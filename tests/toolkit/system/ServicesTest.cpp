// The system services' requests as the headless backend receives them: which sound requests are
// taken, and what the shell request hands over and answers.

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/TestApp.h"
#include "toolkit/system/Services.h"

namespace {

using ServicesTest = HeadlessTest;

struct TSoundCase {
    const char* Name;
    const char* Sound;
    bool OwnModule;
    std::uint32_t Flags;
    bool Taken;
};

TEST_F(ServicesTest, OnlyResourceSoundsOfTheProgramsModuleAreHandedOn)
{
    static const char otherModule = 0;
    const TSoundCase cases[] = {
        {"resource, async", "KLIC5", true, tk::SND_RESOURCE | tk::SND_ASYNC, true},
        {"resource only", "KLIC5", true, tk::SND_RESOURCE, true},
        {"another name is handed on as it is", "OTHER", true, tk::SND_RESOURCE | tk::SND_ASYNC, true},
        {"no name", nullptr, true, tk::SND_RESOURCE | tk::SND_ASYNC, false},
        {"another module", "KLIC5", false, tk::SND_RESOURCE | tk::SND_ASYNC, false},
        {"not a resource", "KLIC5", true, tk::SND_ASYNC, false},
        // SND_RESOURCE is two bits; one of them alone is not a resource request.
        {"half the resource flag", "KLIC5", true, 0x00040000 | tk::SND_ASYNC, false},
    };
    for (const TSoundCase& c : cases) {
        SCOPED_TRACE(c.Name);
        headless::Get().sounds.clear();
        const bool taken = tk::PlaySound(c.Sound, c.OwnModule ? tk::HInstance() : &otherModule, c.Flags);
        EXPECT_EQ(taken, c.Taken);
        ASSERT_EQ(headless::Get().sounds.size(), c.Taken ? 1u : 0u);
        if (c.Taken) {
            EXPECT_EQ(headless::Get().sounds[0].name, c.Sound);
            // Outside a timer handler the sound belongs now and is no track's click.
            EXPECT_EQ(headless::Get().sounds[0].dueTick, Tick());
            EXPECT_FALSE(headless::Get().sounds[0].onTrack);
        }
    }
}

TEST_F(ServicesTest, ShellRequestIsHandedOverWholeAndReadsAsSuccess)
{
    const std::intptr_t answer =
        tk::ShellExecute(nullptr, "open", "METRONOMEHELP.HLP", nullptr, nullptr, tk::SW_SHOWNORMAL);
    // No answer comes back from the shell; the value reads as success where one is looked at.
    EXPECT_GT(answer, 32);
    const auto& shell = headless::Get().shell;
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0].operation, "open");
    EXPECT_EQ(shell[0].file, "METRONOMEHELP.HLP");
    EXPECT_EQ(shell[0].parameters, "");
    EXPECT_EQ(shell[0].directory, "");
    EXPECT_EQ(shell[0].showCommand, tk::SW_SHOWNORMAL);
}

}  // namespace
