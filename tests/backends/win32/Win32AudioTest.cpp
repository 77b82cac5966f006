// The click engine behind waveOut: a device that opens keeps its four buffers going from the
// audio thread, and the engine plays the beat it is told on its own; without the click, or
// without a device, nothing opens and nothing waits.
#ifdef _WIN32

#include "backends/win32/Win32Audio.h"
#include "toolkit/resources/Resources.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tk::TWin32Audio;

// The program's own click, as the backend opens the device with it.
std::vector<std::uint8_t> ClickFile()
{
    const auto klic = tk::FindResource("KLIC5", "WAVE");
    return klic ? std::vector<std::uint8_t>(klic->begin(), klic->end()) : std::vector<std::uint8_t>{};
}

TEST(Win32Audio, PlaysTheBeatItIsToldFromItsOwnThread)
{
    const auto click = ClickFile();
    ASSERT_FALSE(click.empty());
    TWin32Audio audio;
    if (!audio.Open(click))
        GTEST_SKIP() << "no waveOut device here (Wine without a sound server)";
    ASSERT_NE(audio.GetEngine(), nullptr);
    audio.GetEngine()->SetSound(true);
    audio.GetEngine()->SetBeat(true, timeGetTime() + 200, 120);
    // The GUI thread does nothing for four seconds but look after the device now and then.
    const DWORD start = timeGetTime();
    while (timeGetTime() - start < 4000) {
        audio.Poll(timeGetTime());
        Sleep(50);
    }
    EXPECT_TRUE(audio.GetOpen());
    // Beats from 200 ms on, every 120 ms: 32 at most. A device that starts slowly (Wine's takes
    // a second or more to run at its rate) loses those that fell before its clock settled.
    EXPECT_GE(audio.GetEngine()->GetClickCount(), 10u);
    EXPECT_LE(audio.GetEngine()->GetClickCount(), 33u);
    audio.GetEngine()->SetBeat(false, 0, 0);
    audio.Close();
    EXPECT_FALSE(audio.GetOpen());
}

TEST(Win32Audio, AnUnreadableClickOpensNothing)
{
    const std::vector<std::uint8_t> damaged{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    TWin32Audio audio;
    EXPECT_FALSE(audio.Open(damaged));
    EXPECT_FALSE(audio.GetOpen());
    EXPECT_EQ(audio.GetEngine(), nullptr);
    audio.Poll(timeGetTime() + 5000);  // no retry without a click
    EXPECT_FALSE(audio.GetOpen());
}

}  // namespace

#endif
