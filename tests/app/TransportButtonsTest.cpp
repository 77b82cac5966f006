// The Start/Stop, sound and swing buttons in every state of the beat, the click and the swing,
// clicked with the mouse, and the help button's request to the shell.

#include <string>

#include "tests/app/FormTempaFixture.h"

namespace {

struct Flags {
    bool beat, sound, swing;
};

enum class Button { Start, Sound, Swing };

struct ClickCase {
    Flags before;
    Button button;
    Flags after;
    const char* caption;  // null where the handler leaves the caption as it was
};

constexpr bool P = true;
constexpr bool M = false;

// One row per state and button: (beat, sound, swing) before, the button, the state after and
// the Start/Stop caption after.
constexpr ClickCase ClickTable[] = {
    {{P, P, P}, Button::Start, {M, P, P}, "Start"}, {{P, P, P}, Button::Sound, {P, M, P}, nullptr},
    {{P, P, P}, Button::Swing, {P, P, M}, nullptr}, {{P, P, M}, Button::Start, {M, P, M}, "Start"},
    {{P, P, M}, Button::Sound, {M, M, M}, "Start"}, {{P, P, M}, Button::Swing, {P, P, P}, nullptr},
    {{P, M, P}, Button::Start, {M, M, P}, "Start"}, {{P, M, P}, Button::Sound, {P, P, P}, nullptr},
    {{P, M, P}, Button::Swing, {M, M, M}, "Start"}, {{P, M, M}, Button::Start, {M, M, M}, "Start"},
    {{P, M, M}, Button::Sound, {M, P, M}, "Start"}, {{P, M, M}, Button::Swing, {M, M, P}, "Start"},
    {{M, P, P}, Button::Start, {P, P, P}, "Stop"},  {{M, P, P}, Button::Sound, {M, M, P}, nullptr},
    {{M, P, P}, Button::Swing, {M, P, M}, nullptr}, {{M, P, M}, Button::Start, {P, P, M}, "Stop"},
    {{M, P, M}, Button::Sound, {M, M, M}, "Start"}, {{M, P, M}, Button::Swing, {M, P, P}, nullptr},
    {{M, M, P}, Button::Start, {P, M, P}, "Stop"},  {{M, M, P}, Button::Sound, {M, P, P}, nullptr},
    {{M, M, P}, Button::Swing, {M, M, M}, "Start"}, {{M, M, M}, Button::Start, {P, P, P}, "Stop"},
    {{M, M, M}, Button::Sound, {M, P, M}, "Start"}, {{M, M, M}, Button::Swing, {M, M, P}, "Start"},
};

std::string Describe(const ClickCase& c)
{
    auto f = [](Flags s) {
        return std::string(s.beat ? "+" : "-") + (s.sound ? "+" : "-") + (s.swing ? "+" : "-");
    };
    const char* names[] = {"Start/Stop", "sound", "swing"};
    return f(c.before) + " " + names[static_cast<int>(c.button)] + " click";
}

}  // namespace

class TransportButtonsTest : public FormTempaTest {
protected:
    void SetUp() override
    {
        FormTempaTest::SetUp();
        Create().Show();
    }

    // Puts the control and the buttons into a state as the stored settings would: the
    // state + - - cannot be reached through the buttons.
    static void Enter(Flags s)
    {
        TFormTempa& f = *FormTempa;
        f.Tempa->SetRunTempa(s.swing);
        f.SpeedBlic->SetDown(s.swing);
        f.Tempa->SetSoundOfImpact(s.sound);
        f.SpeedButtonSound->SetDown(s.sound);
        f.Tempa->SetBeat(s.beat);
        f.SpeedButtonStart->SetCaption(s.beat ? "Stop" : "Start");
    }

    static tk::TSpeedButton& ButtonOf(Button b)
    {
        TFormTempa& f = *FormTempa;
        switch (b) {
        case Button::Start:
            return *f.SpeedButtonStart;
        case Button::Sound:
            return *f.SpeedButtonSound;
        case Button::Swing:
            break;
        }
        return *f.SpeedBlic;
    }
};

TEST_F(TransportButtonsTest, EveryStateAndButtonGivesTheTabledStateCaptionAndPressedButtons)
{
    TFormTempa& f = *FormTempa;
    for (const ClickCase& c : ClickTable) {
        SCOPED_TRACE(Describe(c));
        Enter(c.before);
        const std::string captionBefore = f.SpeedButtonStart->GetCaption();

        ClickAtCentre(ButtonOf(c.button));

        EXPECT_EQ(f.Tempa->GetBeat(), c.after.beat);
        EXPECT_EQ(f.Tempa->GetSoundOfImpact(), c.after.sound);
        EXPECT_EQ(f.Tempa->GetRunTempa(), c.after.swing);
        EXPECT_EQ(f.SpeedButtonStart->GetCaption(), c.caption ? c.caption : captionBefore);
        EXPECT_EQ(f.SpeedButtonSound->GetDown(), c.after.sound);
        EXPECT_EQ(f.SpeedBlic->GetDown(), c.after.swing);
        // The beat clock runs exactly when the control says the beat is on.
        EXPECT_EQ(f.Tempa->TimerStrike()->GetEnabled(), c.after.beat);
        // The buttons never touch the tempo or the remembered settings.
        EXPECT_FLOAT_EQ(f.Tempa->GetFrequency(), 60.0f);
        EXPECT_FALSE(f.SpeedButtonSave->GetDown());
    }
}

TEST_F(TransportButtonsTest, SwingSwitchedOnWithTheBeatStoppedSwingsSilentlyOnlyWhenTheSoundIsOn)
{
    TFormTempa& f = *FormTempa;
    const std::int32_t rest = f.Tempa->PositionCount() / 2;

    // Sound on: the pendulum swings while the beat stays stopped, and no click is played.
    Enter({M, P, M});
    ClickAtCentre(*f.SpeedBlic);
    EXPECT_TRUE(f.Tempa->TimerBlik()->GetEnabled());
    headless::RunFor(250);
    EXPECT_FALSE(f.Tempa->GetPicture()->Bitmap().SharesPixelsWith(*f.Tempa->Frame(rest)));
    EXPECT_FALSE(f.Tempa->TimerStrike()->GetEnabled());
    headless::Get().sounds.clear();
    headless::RunFor(1500);
    EXPECT_TRUE(headless::Get().sounds.empty());
    EXPECT_EQ(f.SpeedButtonStart->GetCaption(), "Start");

    // A later Start click starts the beat with the click.
    ClickAtCentre(*f.SpeedButtonStart);
    EXPECT_TRUE(f.Tempa->GetBeat());
    EXPECT_EQ(f.SpeedButtonStart->GetCaption(), "Stop");
    headless::RunFor(2100);
    EXPECT_FALSE(headless::Get().sounds.empty());

    // Sound off: the swing is switched on but stopped again, the rod at rest in the middle.
    Enter({M, M, M});
    ClickAtCentre(*f.SpeedBlic);
    EXPECT_TRUE(f.Tempa->GetRunTempa());
    EXPECT_FALSE(f.Tempa->TimerBlik()->GetEnabled());
    // The picture shows the upright rod's frame (it shares that frame's pixels).
    EXPECT_TRUE(f.Tempa->GetPicture()->Bitmap().SharesPixelsWith(*f.Tempa->Frame(rest)));
}

TEST_F(TransportButtonsTest, StopThenStartResumesWithSoundAndSwingAsTheyWere)
{
    TFormTempa& f = *FormTempa;
    for (const Flags s : {Flags{P, P, M}, Flags{P, M, P}, Flags{P, P, P}}) {
        SCOPED_TRACE(std::to_string(s.sound) + std::to_string(s.swing));
        Enter(s);
        ClickAtCentre(*f.SpeedButtonStart);
        ClickAtCentre(*f.SpeedButtonStart);
        EXPECT_TRUE(f.Tempa->GetBeat());
        EXPECT_EQ(f.Tempa->GetSoundOfImpact(), s.sound);
        EXPECT_EQ(f.Tempa->GetRunTempa(), s.swing);
        EXPECT_EQ(f.SpeedButtonStart->GetCaption(), "Stop");
        EXPECT_EQ(f.Tempa->TimerBlik()->GetEnabled(), s.swing);
    }
}

TEST_F(TransportButtonsTest, HelpAsksTheShellToOpenTheHelpFileAndChangesNothingElse)
{
    TFormTempa& f = *FormTempa;
    struct Snapshot {
        bool beat, sound, swing, soundDown, swingDown, saveDown, remember, keyExists;
        float tempo;
        std::string start, caption, title;
        std::size_t messages;
        bool operator==(const Snapshot&) const = default;
    };
    auto take = [&] {
        return Snapshot{f.Tempa->GetBeat(),
                        f.Tempa->GetSoundOfImpact(),
                        f.Tempa->GetRunTempa(),
                        f.SpeedButtonSound->GetDown(),
                        f.SpeedBlic->GetDown(),
                        f.SpeedButtonSave->GetDown(),
                        f.RememberSettings(),
                        Store().KeyExists("Software\\Lumko"),
                        f.Tempa->GetFrequency(),
                        f.SpeedButtonStart->GetCaption(),
                        f.GetCaption(),
                        app->GetTitle(),
                        headless::Get().messages.size()};
    };
    const Snapshot before = take();

    ClickAtCentre(*f.SpeedButtonHelp);

    ASSERT_EQ(headless::Get().shell.size(), 1u);
    const headless::ShellRequest& r = headless::Get().shell[0];
    EXPECT_EQ(r.operation, "open");
    EXPECT_EQ(r.file, "METRONOMEHELP.HLP");
    EXPECT_EQ(r.parameters, "");
    EXPECT_EQ(r.directory, "");
    EXPECT_EQ(r.showCommand, 1);
    EXPECT_TRUE(take() == before);
    EXPECT_FALSE(f.SpeedButtonHelp->GetDown());
}
