// The buttons' hints: after the pointer rests on a button for a moment, a tip beside it names
// what the button does and its key; the sound button's says when no sound device is open. The
// hint goes when the pointer leaves, at a press, at a key, and after a while by itself.

#include <string>

#include "tests/app/FormTempaFixture.h"

namespace {

struct HintCase {
    tk::TSpeedButton* TFormTempa::*button;
    const char* text;
};

const HintCase HintTable[] = {
    {&TFormTempa::SpeedButtonSound, "Click on/off"},
    {&TFormTempa::SpeedBlic, "Swing on/off"},
    {&TFormTempa::SpeedButtonStart, "Start/Stop (Space)"},
    {&TFormTempa::SpeedButtonSave, "Remember the settings"},
    {&TFormTempa::SpeedButtonHelp, "Help (F1)"},
};

}  // namespace

class ButtonHintsTest : public FormTempaTest {
protected:
    void SetUp() override
    {
        FormTempaTest::SetUp();
        Create().Show();
    }

    // Moves the pointer, no button held, onto the centre of a control.
    static tk::TPoint HoverOver(const tk::TControl& c)
    {
        const tk::TPoint o = c.ClientOrigin();
        const tk::TPoint p{o.x + c.GetWidth() / 2, o.y + c.GetHeight() / 2};
        headless::MouseMove(p.x, p.y);
        headless::Pump();
        return p;
    }

    static const headless::TipRecord& Tip() { return headless::Get().tip; }
};

TEST_F(ButtonHintsTest, EachButtonsHintShowsAfterAShortRestBesideThePointerAndGoesWhenThePointerLeaves)
{
    TFormTempa& f = *FormTempa;
    for (const HintCase& c : HintTable) {
        SCOPED_TRACE(c.text);
        const tk::TPoint p = HoverOver(*(f.*c.button));
        headless::RunFor(tk::TForm::HintPause - 1);
        EXPECT_FALSE(Tip().shown) << "not before the pause";
        headless::RunFor(1);
        ASSERT_TRUE(Tip().shown);
        EXPECT_EQ(Tip().text, c.text);
        const backend::Rect client = headless::Get().client;
        EXPECT_EQ(Tip().place.left, client.left + p.x + tk::THintWindow::OffsetX);
        EXPECT_EQ(Tip().place.top, client.top + p.y + tk::THintWindow::OffsetY);

        HoverOver(*f.Tempa);
        EXPECT_FALSE(Tip().shown);
        headless::RunFor(tk::TForm::HintPause * 2);
        EXPECT_FALSE(Tip().shown) << "the pendulum has no hint";
    }
}

TEST_F(ButtonHintsTest, TheSoundButtonsHintSaysWhenNoSoundDeviceIsOpen)
{
    TFormTempa& f = *FormTempa;
    headless::Get().soundOutputOpen = false;
    HoverOver(*f.SpeedButtonSound);
    headless::RunFor(tk::TForm::HintPause);
    ASSERT_TRUE(Tip().shown);
    EXPECT_EQ(Tip().text, "Click on/off - no sound device is open");

    // The device came back: the next hint says nothing of it.
    HoverOver(*f.Tempa);
    headless::Get().soundOutputOpen = true;
    HoverOver(*f.SpeedButtonSound);
    headless::RunFor(tk::TForm::HintPause);
    EXPECT_EQ(Tip().text, "Click on/off");
}

TEST_F(ButtonHintsTest, TheStartStopHintNamesTheBeatsABarFromTwoOn)
{
    TFormTempa& f = *FormTempa;
    for (const auto& [beats, text] :
         {std::pair{4, "Start/Stop (Space) - 4 beats a bar"}, std::pair{1, "Start/Stop (Space)"},
          std::pair{12, "Start/Stop (Space) - 12 beats a bar"}}) {
        f.Tempa->SetBeatsPerBar(beats);
        HoverOver(*f.Tempa);
        HoverOver(*f.SpeedButtonStart);
        headless::RunFor(tk::TForm::HintPause);
        ASSERT_TRUE(Tip().shown);
        EXPECT_EQ(Tip().text, text);
    }
}

TEST_F(ButtonHintsTest, APressAKeyOrTimeHideTheHintAndNoneShowsWhileTheMouseHoldsThePendulum)
{
    TFormTempa& f = *FormTempa;
    // A press on the button hides its hint and the click still works.
    const tk::TPoint p = HoverOver(*f.SpeedButtonStart);
    headless::RunFor(tk::TForm::HintPause);
    ASSERT_TRUE(Tip().shown);
    headless::MouseDown(p.x, p.y);
    headless::MouseUp(p.x, p.y);
    headless::Pump();
    EXPECT_FALSE(Tip().shown);
    EXPECT_EQ(f.SpeedButtonStart->GetCaption(), "Start");
    headless::RunFor(tk::TForm::HintPause * 2);
    EXPECT_FALSE(Tip().shown) << "not again until the pointer comes back";

    // A key hides it.
    HoverOver(*f.Tempa);
    HoverOver(*f.SpeedButtonHelp);
    headless::RunFor(tk::TForm::HintPause);
    ASSERT_TRUE(Tip().shown);
    headless::KeyDown(tk::vkUp);
    headless::Pump();
    EXPECT_FALSE(Tip().shown);

    // It goes by itself after a while.
    HoverOver(*f.Tempa);
    HoverOver(*f.SpeedBlic);
    headless::RunFor(tk::TForm::HintPause);
    ASSERT_TRUE(Tip().shown);
    headless::RunFor(tk::TForm::HintHidePause - 1);
    EXPECT_TRUE(Tip().shown);
    headless::RunFor(1);
    EXPECT_FALSE(Tip().shown);

    // While a drag holds the pendulum, the pointer passing over a button shows no hint.
    HoverOver(*f.Tempa);
    const tk::TPoint o = f.Tempa->ClientOrigin();
    headless::MouseDown(o.x + 10, o.y + 300);
    headless::Pump();
    const tk::TPoint b = f.SpeedButtonSave->ClientOrigin();
    headless::MouseMove(b.x + 5, b.y + 5, tk::ssLeft);
    headless::Pump();
    headless::RunFor(tk::TForm::HintPause * 2);
    EXPECT_FALSE(Tip().shown);
    headless::MouseUp(b.x + 5, b.y + 5);
    headless::Pump();
    EXPECT_FALSE(Tip().shown);
}
