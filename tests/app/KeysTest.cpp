// The keys of the main window: Space as the Start/Stop button, the tempo steps of Up, Down,
// Page Up and Page Down within 1 to 500 with the titles at once, F1 as the help button, and keys
// that do nothing while the mouse holds the pendulum.

#include <string>

#include "tests/app/FormTempaFixture.h"
#include "toolkit/core/Types.h"

namespace {

struct StepCase {
    const char* name;
    float before;  // the tempo set first; the titles show it truncated
    tk::TKey key;
    std::int32_t shown;      // the tempo the titles show after the key
    std::uint32_t interval;  // the beat interval after the key, in ms
};

// Above 248 neighbouring tempos share a beat interval: a step goes on to the next tempo that
// shows another number.
constexpr StepCase StepTable[] = {
    {"Up", 60, tk::vkUp, 61, 983},
    {"Down", 60, tk::vkDown, 59, 1016},
    {"Page Up", 60, tk::vkPrior, 70, 857},
    {"Page Down", 60, tk::vkNext, 50, 1200},
    {"Up at 500 stays", 500, tk::vkUp, 500, 120},
    {"Page Up at 500 stays", 500, tk::vkPrior, 500, 120},
    {"Down at 1 stays", 1, tk::vkDown, 1, 60000},
    {"Page Down at 1 stays", 1, tk::vkNext, 1, 60000},
    {"Page Up stops at 500", 495, tk::vkPrior, 500, 120},
    {"Page Down stops at 1", 5, tk::vkNext, 1, 60000},
    {"Down to 1", 2, tk::vkDown, 1, 60000},
    {"Up from 495 reaches 500", 495, tk::vkUp, 500, 120},
    {"Down from 500 skips the tempos that read 500", 500, tk::vkDown, 495, 121},
    {"Down from 495 skips the tempos that read 495", 495, tk::vkDown, 491, 122},
    {"Up from 491 reads 495", 491, tk::vkUp, 495, 121},
    {"Up from the 250 that 249 reads", 249, tk::vkUp, 251, 239},
    {"Page Down from 500", 500, tk::vkNext, 491, 122},
    {"Down from 7.00035", 7, tk::vkDown, 6, 10000},
};

}  // namespace

class KeysTest : public FormTempaTest {
protected:
    void SetUp() override
    {
        FormTempaTest::SetUp();
        Create().Show();
    }

    static void Press(tk::TKey key, bool repeat = false)
    {
        headless::KeyDown(key, repeat);
        headless::Pump();
    }

    static void SetTempo(float tempo)
    {
        FormTempa->Tempa->SetFrequency(tempo);
        FormTempa->TempaChangeFrequencyMouse(FormTempa);
    }

    struct State {
        bool beat, sound, swing, soundDown, swingDown, blik;
        std::string start;
        bool operator==(const State&) const = default;
    };
    static State Take()
    {
        const TFormTempa& f = *FormTempa;
        return State{f.Tempa->GetBeat(),
                     f.Tempa->GetSoundOfImpact(),
                     f.Tempa->GetRunTempa(),
                     f.SpeedButtonSound->GetDown(),
                     f.SpeedBlic->GetDown(),
                     f.Tempa->TimerBlik()->GetEnabled(),
                     f.SpeedButtonStart->GetCaption()};
    }
    static void Enter(bool beat, bool sound, bool swing)
    {
        TFormTempa& f = *FormTempa;
        f.Tempa->SetRunTempa(swing);
        f.SpeedBlic->SetDown(swing);
        f.Tempa->SetSoundOfImpact(sound);
        f.SpeedButtonSound->SetDown(sound);
        f.Tempa->SetBeat(beat);
        f.SpeedButtonStart->SetCaption(beat ? "Stop" : "Start");
    }
};

TEST_F(KeysTest, TempoKeysStepTheShownTempoWithinOneTo500AndShowItAtOnce)
{
    TFormTempa& f = *FormTempa;
    for (const StepCase& c : StepTable) {
        SCOPED_TRACE(c.name);
        SetTempo(c.before);

        Press(c.key);

        EXPECT_EQ(static_cast<std::int32_t>(f.Tempa->GetFrequency()), c.shown);
        EXPECT_EQ(f.Tempa->TimerStrike()->GetInterval(), c.interval);
        EXPECT_EQ(f.GetCaption(), std::to_string(c.shown) + "/min");
        EXPECT_EQ(app->GetTitle(), "Metronome " + std::to_string(c.shown) + "/min");
        // The beat goes on.
        EXPECT_TRUE(f.Tempa->GetBeat());
        EXPECT_TRUE(f.Tempa->TimerStrike()->GetEnabled());
    }
}

TEST_F(KeysTest, UpFiveTimesFrom60Gives65AndTheBeatRunsAtItsInterval)
{
    TFormTempa& f = *FormTempa;
    headless::RunFor(2500);
    for (int i = 0; i < 5; ++i)
        headless::KeyDown(tk::vkUp, i > 0);
    headless::Pump();
    EXPECT_EQ(f.GetCaption(), "65/min");
    EXPECT_EQ(app->GetTitle(), "Metronome 65/min");
    EXPECT_EQ(f.Tempa->TimerStrike()->GetInterval(), 923u);  // 60000 / 65 truncated

    // The beats go on, 923 ms apart.
    headless::Get().sounds.clear();
    headless::RunFor(923 * 3 + 10);
    const auto& sounds = headless::Get().sounds;
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[1].dueTick - sounds[0].dueTick, 923u);
    EXPECT_EQ(sounds[2].dueTick - sounds[1].dueTick, 923u);
}

TEST_F(KeysTest, SpaceDoesWhatTheStartStopButtonDoesInEveryState)
{
    TFormTempa& f = *FormTempa;
    for (int bits = 0; bits < 8; ++bits) {
        const bool beat = bits & 4, sound = bits & 2, swing = bits & 1;
        SCOPED_TRACE(std::to_string(beat) + std::to_string(sound) + std::to_string(swing));
        Enter(beat, sound, swing);
        ClickAtCentre(*f.SpeedButtonStart);
        const State byButton = Take();

        Enter(beat, sound, swing);
        Press(tk::vkSpace);
        EXPECT_TRUE(Take() == byButton);
        EXPECT_NE(f.Tempa->GetBeat(), beat);
    }
    // Stop and start again.
    Enter(true, true, true);
    Press(tk::vkSpace);
    EXPECT_FALSE(f.Tempa->GetBeat());
    EXPECT_EQ(f.SpeedButtonStart->GetCaption(), "Start");
    Press(tk::vkSpace);
    EXPECT_TRUE(f.Tempa->GetBeat());
    EXPECT_EQ(f.SpeedButtonStart->GetCaption(), "Stop");
}

TEST_F(KeysTest, AHeldKeyRepeatsTheTempoStepsButNotStartStopHelpOrATap)
{
    TFormTempa& f = *FormTempa;
    Press(tk::vkUp);
    Press(tk::vkUp, true);
    Press(tk::vkPrior, true);
    EXPECT_EQ(f.GetCaption(), "72/min");

    Press(tk::vkSpace);
    Press(tk::vkSpace, true);
    EXPECT_FALSE(f.Tempa->GetBeat());
    EXPECT_EQ(f.SpeedButtonStart->GetCaption(), "Start");

    Press(tk::vkF1, true);
    EXPECT_TRUE(headless::Get().shell.empty());

    Press('T');
    headless::RunFor(500);
    Press('T', true);
    EXPECT_EQ(f.GetCaption(), "72/min");
}

TEST_F(KeysTest, F1AsksForHelpAsTheHelpButtonDoes)
{
    TFormTempa& f = *FormTempa;
    Press(tk::vkF1);
    ClickAtCentre(*f.SpeedButtonHelp);
    const auto& shell = headless::Get().shell;
    ASSERT_EQ(shell.size(), 2u);
    EXPECT_EQ(shell[0].operation, "open");
    EXPECT_EQ(shell[0].file, shell[1].file);
    EXPECT_EQ(shell[0].showCommand, 1);
    EXPECT_EQ(f.GetCaption(), "60/min");
    EXPECT_TRUE(f.Tempa->GetBeat());
}

TEST_F(KeysTest, KeysDoNothingWhileAMouseButtonHoldsThePendulumAndOtherKeysNever)
{
    TFormTempa& f = *FormTempa;
    const tk::TPoint o = f.Tempa->ClientOrigin();
    headless::MouseDown(o.x + 10, o.y + 10);
    headless::Pump();
    ASSERT_TRUE(f.Tempa->Dragging());
    for (const tk::TKey key :
         {tk::vkUp, tk::vkDown, tk::vkPrior, tk::vkNext, tk::vkSpace, tk::vkF1, static_cast<tk::TKey>('T'),
          static_cast<tk::TKey>('4'), static_cast<tk::TKey>('B'), tk::vkOemMinus, tk::vkSubtract})
        Press(key);
    EXPECT_EQ(f.GetCaption(), "60/min");
    EXPECT_EQ(f.Tempa->GetBeatsPerBar(), 1);
    EXPECT_EQ(f.Tempa->GetVolume(), 100);
    EXPECT_FALSE(headless::Get().tip.shown);
    EXPECT_EQ(f.Tempa->TimerStrike()->GetInterval(), 1000u);
    EXPECT_EQ(f.SpeedButtonStart->GetCaption(), "Stop");
    EXPECT_TRUE(headless::Get().shell.empty());
    headless::MouseUp(o.x + 10, o.y + 10);
    headless::Pump();
    // The beat that the press stopped comes back, in agreement with the caption.
    EXPECT_TRUE(f.Tempa->GetBeat());

    const State before = Take();
    for (const tk::TKey key :
         {tk::vkLeft, tk::vkRight, static_cast<tk::TKey>('A'), static_cast<tk::TKey>('Q')})
        Press(key);
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(f.Tempa->GetBeatsPerBar(), 1);
    EXPECT_EQ(f.Tempa->GetVolume(), 100);
    EXPECT_EQ(f.GetCaption(), "60/min");
    EXPECT_TRUE(headless::Get().shell.empty());
}

// ---- Beats a bar and volume ---------------------------------------------------------------------

namespace {

const backend::ClickTrack& LastTrack()
{
    return headless::Get().tracks.back().track;
}

}  // namespace

TEST_F(KeysTest, DigitsSetTheBeatsABarZeroSetsTenAndBStepsRoundToTwelveAndOne)
{
    TFormTempa& f = *FormTempa;
    EXPECT_EQ(f.Tempa->GetBeatsPerBar(), 1);
    struct TCase {
        tk::TKey Key;
        std::int32_t Beats;
        const char* Tip;
    };
    const TCase cases[] = {
        {'4', 4, "4 beats a bar"},
        {'9', 9, "9 beats a bar"},
        {'0', 10, "10 beats a bar"},
        {'B', 11, "11 beats a bar"},
        {'B', 12, "12 beats a bar"},
        {'B', 1, "1 beat a bar"},
        {'B', 2, "2 beats a bar"},
        {tk::vkNumpad0 + 3, 3, "3 beats a bar"},
        {tk::vkNumpad0, 10, "10 beats a bar"},
        {'1', 1, "1 beat a bar"},
        {'7', 7, "7 beats a bar"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Tip);
        Press(c.Key);
        EXPECT_EQ(f.Tempa->GetBeatsPerBar(), c.Beats);
        EXPECT_EQ(LastTrack().beatsPerBar, static_cast<std::uint32_t>(c.Beats)) << "the sound device is told";
        EXPECT_TRUE(headless::Get().tip.shown);
        EXPECT_EQ(headless::Get().tip.text, c.Tip);
    }
    // A held digit is no new choice; the titles never change; the beat runs on.
    Press('2', true);
    EXPECT_EQ(f.Tempa->GetBeatsPerBar(), 7);
    EXPECT_EQ(f.GetCaption(), "60/min");
    EXPECT_TRUE(f.Tempa->GetBeat());
    // The tip goes by itself.
    headless::RunFor(ShortTipMs - 1);
    EXPECT_TRUE(headless::Get().tip.shown);
    headless::RunFor(1);
    EXPECT_FALSE(headless::Get().tip.shown);
}

// The device keeps its grid through changes of the volume and the beats a bar: the track tells
// it the same grid again, not one that starts at the next beat, which it would anchor anew.
TEST_F(KeysTest, VolumeAndBarKeysKeepTheDevicesGrid)
{
    const std::uint32_t grid = LastTrack().firstDueTick;
    headless::RunFor(2500);
    for (const tk::TKey key : {tk::vkOemMinus, static_cast<tk::TKey>('4'), tk::vkAdd}) {
        Press(key);
        EXPECT_TRUE(LastTrack().running);
        EXPECT_EQ(LastTrack().firstDueTick, grid);
        EXPECT_EQ(LastTrack().intervalMs, 1000u);
    }
}

TEST_F(KeysTest, PlusAndMinusStepTheVolumeByTenWithinZeroTo100WithAShortTip)
{
    TFormTempa& f = *FormTempa;
    struct TCase {
        tk::TKey Key;
        bool Repeat;
        std::int32_t Volume;
    };
    const TCase cases[] = {
        {tk::vkOemPlus, false, 100}, {tk::vkOemMinus, false, 90}, {tk::vkSubtract, false, 80},
        {tk::vkOemMinus, true, 70},  {tk::vkAdd, false, 80},      {tk::vkOemPlus, true, 90},
    };
    for (const TCase& c : cases) {
        Press(c.Key, c.Repeat);
        EXPECT_EQ(f.Tempa->GetVolume(), c.Volume);
        EXPECT_EQ(LastTrack().volume, static_cast<std::uint32_t>(c.Volume));
        EXPECT_EQ(headless::Get().tip.text, "Volume " + std::to_string(c.Volume) + "%");
    }
    for (int i = 0; i < 12; ++i)
        Press(tk::vkOemMinus, i > 0);
    EXPECT_EQ(f.Tempa->GetVolume(), 0);
    EXPECT_EQ(headless::Get().tip.text, "Volume 0%");
    Press(tk::vkAdd);
    EXPECT_EQ(f.Tempa->GetVolume(), 10);
    // The tip shows over the pendulum's top-left corner and goes by itself.
    const backend::Rect client = headless::Get().client;
    EXPECT_EQ(headless::Get().tip.place.left, client.left + tk::THintWindow::OffsetX);
    EXPECT_EQ(headless::Get().tip.place.top, client.top + tk::THintWindow::OffsetY);
    headless::RunFor(ShortTipMs);
    EXPECT_FALSE(headless::Get().tip.shown);
    EXPECT_EQ(f.GetCaption(), "60/min");
}

// The beat handler asks for the accent on each bar's first beat, counted from the start and again
// from the next beat after a change; every request is the track's own, which a device with a
// sample clock has placed already.
TEST_F(KeysTest, TheBeatHandlerAsksForTheAccentOnEachBarsFirstBeat)
{
    TFormTempa& f = *FormTempa;
    Press('3');
    Press(tk::vkSpace);  // stop
    Press(tk::vkSpace);  // start: the next beat begins a bar
    auto& sounds = headless::Get().sounds;
    sounds.clear();
    headless::RunFor(4000);
    headless::RunFor(500);
    Press('2');  // mid-beat: the next beat begins a bar of two
    headless::RunFor(4000);
    std::string heard;
    for (const auto& s : sounds) {
        heard += s.name == "KLIC5A" ? 'A' : s.name == "KLIC5" ? 'c' : '?';
        EXPECT_TRUE(s.onTrack);
    }
    EXPECT_EQ(heard, "AccAAcAc");
    EXPECT_TRUE(f.Tempa->GetBeat());
}
