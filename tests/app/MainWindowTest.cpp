// The main window at start-up: its layout, its two titles and when they change, how the button
// row follows a resize, and the entry's handling of an error that escapes construction.

#include <cmath>
#include <string>

#include "tests/app/FormTempaFixture.h"
#include "toolkit/controls/Form.h"

namespace {

struct BoundsCase {
    const char* name;
    std::int32_t left, top, width, height;
};

void ExpectBounds(const tk::TControl& c, const BoundsCase& b)
{
    SCOPED_TRACE(b.name);
    EXPECT_EQ(c.GetLeft(), b.left);
    EXPECT_EQ(c.GetTop(), b.top);
    EXPECT_EQ(c.GetWidth(), b.width);
    EXPECT_EQ(c.GetHeight(), b.height);
}

}  // namespace

class MainWindowTest : public FormTempaTest {
protected:
    void SetUp() override
    {
        FormTempaTest::SetUp();
        // The frames painted ahead of need play no part in the layout and the titles: a clock
        // that runs on at every reading ends each painting slice after its first frame.
        headless::Get().advancePerRead = 100;
    }
};

TEST_F(MainWindowTest, FirstStartShowsTheLayoutCentredWithTheTempoInBothTitles)
{
    headless::Get().screenWidth = 1024;
    TFormTempa& f = Create();

    EXPECT_EQ(f.GetCaption(), "60/min");
    EXPECT_EQ(app->GetTitle(), "Metronome 60/min");
    EXPECT_EQ(headless::Get().applicationTitle, "Metronome 60/min");

    ExpectBounds(f, {"window", 445, 106, 134, 460});
    EXPECT_EQ(f.ClientWidth(), 126);
    EXPECT_EQ(f.ClientHeight(), 433);
    ExpectBounds(*f.Tempa, {"Tempa", 0, 0, 126, 411});
    ExpectBounds(*f.PanelButtons, {"PanelButtons", 0, 411, 126, 22});
    ExpectBounds(*f.SpeedButtonSound, {"SpeedButtonSound", 0, 0, 23, 22});
    ExpectBounds(*f.SpeedBlic, {"SpeedBlic", 23, 0, 23, 22});
    ExpectBounds(*f.SpeedButtonStart, {"SpeedButtonStart", 46, 0, 34, 22});
    ExpectBounds(*f.SpeedButtonSave, {"SpeedButtonSave", 80, 0, 23, 22});
    ExpectBounds(*f.SpeedButtonHelp, {"SpeedButtonHelp", 103, 0, 23, 22});

    EXPECT_EQ(f.SpeedButtonStart->GetCaption(), "Stop");
    EXPECT_TRUE(f.SpeedButtonSound->GetDown());
    EXPECT_TRUE(f.SpeedBlic->GetDown());
    EXPECT_FALSE(f.SpeedButtonSave->GetDown());
    EXPECT_FALSE(f.RememberSettings());
    EXPECT_FLOAT_EQ(f.Tempa->GetFrequency(), 60.0f);
    EXPECT_TRUE(f.Tempa->GetBeat());
    EXPECT_TRUE(f.Tempa->GetRunTempa());
    EXPECT_TRUE(f.Tempa->GetSoundOfImpact());
}

TEST_F(MainWindowTest, LeftEdgeIsHalfTheScreenWidthLessHalfTheWindow)
{
    struct Case {
        std::int32_t screen, left;
    };
    // Odd widths drop the remainder before the subtraction; a screen narrower than the window
    // puts the window partly off the left edge, as the rule says.
    for (const Case c : {Case{1024, 445}, Case{1025, 445}, Case{1920, 893}, Case{100, -17}}) {
        SCOPED_TRACE(c.screen);
        headless::Get().screenWidth = c.screen;
        EXPECT_EQ(Create().GetLeft(), c.left);
        EndRun();
        NewApplication();
    }
}

TEST_F(MainWindowTest, TitlesTruncateTheTempo)
{
    TFormTempa& f = Create();
    struct Case {
        float tempo;
        const char* caption;
    };
    // The control keeps the effective tempo of the beat interval; the titles truncate it.
    for (const Case c : {Case{491.80328f, "491/min"}, Case{60.9f, "60/min"}, Case{500.0f, "500/min"},
                         Case{1.0f, "1/min"}, Case{99.5f, "99/min"}}) {
        SCOPED_TRACE(c.caption);
        f.Tempa->SetFrequency(c.tempo);
        f.TempaChangeFrequencyMouse(&f);
        EXPECT_EQ(f.GetCaption(), c.caption);
        EXPECT_EQ(app->GetTitle(), std::string("Metronome ") + c.caption);
    }
}

TEST_F(MainWindowTest, LayoutCaptionNeverReachesTheShownWindow)
{
    TFormTempa& f = Create();
    EXPECT_NE(f.GetCaption(), "Metronome");
    f.Show();
    EXPECT_EQ(headless::Get().caption, "60/min");
    EXPECT_EQ(headless::Get().applicationTitle, "Metronome 60/min");
}

// The drag tests rely on the geometry at tempo 60 with the control 126 x 411: the pivot is at
// (63, 411), so a pointer straight above it at row y lies at the scale coordinate y (B = H - d
// with d = 411 - y), and the weight's upper edge is at scale coordinate 60.
class WeightDragTest : public FormTempaTest {
protected:
    void SetUp() override
    {
        FormTempaTest::SetUp();
        Create().Show();
        ASSERT_EQ(FormTempa->Tempa->GetWidth(), 126);
        ASSERT_EQ(FormTempa->Tempa->GetHeight(), 411);
        ASSERT_EQ(FormTempa->Tempa->ScaleOffset(), 0);
    }
    static constexpr std::int32_t PivotX = 63;
};

TEST_F(WeightDragTest, TitlesChangeOnlyAtTheReleaseOfADragThatCaughtTheWeight)
{
    TFormTempa& f = *FormTempa;
    headless::MouseDown(PivotX, 300);
    headless::MouseMove(PivotX, 70);   // ten rows below the weight's upper edge: caught
    headless::MouseMove(PivotX, 170);  // a hundred rows further: tempo 160
    headless::Pump();
    ASSERT_TRUE(f.Tempa->WeightGrabbed());
    EXPECT_FLOAT_EQ(f.Tempa->GetFrequency(), 160.0f);
    EXPECT_EQ(f.GetCaption(), "60/min");
    EXPECT_EQ(app->GetTitle(), "Metronome 60/min");
    EXPECT_EQ(headless::Get().caption, "60/min");

    headless::MouseUp(PivotX, 170);
    headless::Pump();
    EXPECT_EQ(f.GetCaption(), "160/min");
    EXPECT_EQ(app->GetTitle(), "Metronome 160/min");
    EXPECT_EQ(headless::Get().caption, "160/min");
    EXPECT_EQ(headless::Get().applicationTitle, "Metronome 160/min");
}

TEST_F(WeightDragTest, ADragThatNeverReachedTheWeightLeavesTheTitles)
{
    TFormTempa& f = *FormTempa;
    // Rows 300 down to 90 and back lie below the weight's grip (60 to 84), and a pointer far to
    // the side shows the outermost frame without testing the weight at all.
    headless::MouseDown(PivotX, 300);
    headless::MouseMove(PivotX, 90);
    headless::MouseMove(PivotX, 350);
    headless::MouseMove(2, 65);
    headless::MouseUp(PivotX, 350);
    headless::Pump();
    EXPECT_FALSE(f.Tempa->WeightGrabbed());
    EXPECT_FLOAT_EQ(f.Tempa->GetFrequency(), 60.0f);
    EXPECT_EQ(f.GetCaption(), "60/min");
    EXPECT_EQ(app->GetTitle(), "Metronome 60/min");
    // The beat that the press stopped runs again.
    EXPECT_TRUE(f.Tempa->GetBeat());
}

TEST_F(MainWindowTest, ResizeKeepsThePanelAtTheBottomAndTheButtonsAnchored)
{
    TFormTempa& f = Create();
    struct Case {
        std::int32_t width, height;
    };
    for (const Case c : {Case{234, 560}, Case{434, 300}, Case{134, 460}, Case{160, 200}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        f.SetBounds(f.GetLeft(), f.GetTop(), c.width, c.height);
        const std::int32_t cw = c.width - 8;
        const std::int32_t ch = c.height - 27;
        ASSERT_EQ(f.ClientWidth(), cw);
        ASSERT_EQ(f.ClientHeight(), ch);
        ExpectBounds(*f.PanelButtons, {"PanelButtons", 0, ch - 22, cw, 22});
        ExpectBounds(*f.SpeedButtonSound, {"SpeedButtonSound", 0, 0, 23, 22});
        ExpectBounds(*f.SpeedBlic, {"SpeedBlic", 23, 0, 23, 22});
        ExpectBounds(*f.SpeedButtonStart, {"SpeedButtonStart", 46, 0, cw - 92, 22});
        ExpectBounds(*f.SpeedButtonSave, {"SpeedButtonSave", cw - 46, 0, 23, 22});
        ExpectBounds(*f.SpeedButtonHelp, {"SpeedButtonHelp", cw - 23, 0, 23, 22});
        // The control stays above the panel, within its own constraints.
        EXPECT_EQ(f.Tempa->GetTop(), 0);
        EXPECT_LE(f.Tempa->GetTop() + f.Tempa->GetHeight(), std::max(ch - 22, 105));
        EXPECT_LE(f.Tempa->GetWidth(), 812);
        EXPECT_LE(f.Tempa->GetHeight(), 560);
    }
}

// One resize by the user (a maximise, a snap) gives the control the same size as a slow drag to
// the same client area: the width the alignment asks for, within the limit that the new height
// allows, and a store that follows it.
TEST_F(MainWindowTest, OneStepResizeFillsTheClientAsFarAsTheNewHeightAllows)
{
    TFormTempa& f = Create();
    f.Show();
    struct Case {
        std::int32_t clientWidth, clientHeight;
        std::int32_t width, height;
    };
    const Case cases[] = {
        {1110, 582, 1110, 560},  // the widest control, in one step from the layout's size
        {1110, 583, 1110, 560},  // one row more than the tallest control needs
        {1000, 500, 946, 478},   // wider than the new height allows: twice the height less 10
        {900, 433, 812, 411},    // the height stays: its limit stays
        {126, 433, 126, 411},    // back to the layout's size
        {700, 300, 546, 278},    // lower and wider at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clientWidth) + " x " + std::to_string(c.clientHeight));
        backend::Event e;
        e.kind = backend::Event::Kind::Resized;
        e.width = c.clientWidth;
        e.height = c.clientHeight;
        headless::Queue(e);
        headless::Pump();
        ASSERT_EQ(f.ClientWidth(), c.clientWidth);
        ASSERT_EQ(f.ClientHeight(), c.clientHeight);
        EXPECT_EQ(f.Tempa->GetWidth(), c.width);
        EXPECT_EQ(f.Tempa->GetHeight(), c.height);
        EXPECT_EQ(f.Tempa->PositionCount(), c.width - 13);
        EXPECT_EQ(f.Tempa->Constraints().GetMaxWidth(), 2 * c.height - 10);
        EXPECT_EQ(f.PanelButtons->GetTop(), c.clientHeight - 22);
    }
}

// The window system is told the smallest client area that shows the whole layout, so that the
// window cannot be shrunk to a sliver: the form's minimum width in its frame, and the control's
// minimum height above the button row.
TEST_F(MainWindowTest, TheWindowSystemKnowsTheSmallestClientThatShowsTheLayout)
{
    struct Case {
        backend::Insets frame;
        std::int32_t width, height;
    };
    const Case cases[] = {{{4, 23, 4, 4}, 126, 127}, {{1, 20, 1, 1}, 132, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame.left) + "-pixel border");
        headless::Get().insets = c.frame;
        Create().Show();
        EXPECT_EQ(headless::Get().minClientWidth, c.width);
        EXPECT_EQ(headless::Get().minClientHeight, c.height);
        EndRun();
        NewApplication();
    }
}

// A window class whose construction fails, to run the entry's error path on a real
// application object.
class TFailingForm : public tk::TForm {
public:
    explicit TFailingForm(tk::TComponent* AOwner) : tk::TForm(AOwner)
    {
        throw tk::Exception("resource not found");
    }
};

TEST_F(MainWindowTest, AnExceptionEscapingConstructionReachesTheStandardErrorDisplay)
{
    TFailingForm* form = nullptr;
    // The entry's steps 4 to 6, as the program's entry writes them.
    try {
        app->CreateForm(form);
        app->Run();
    } catch (const tk::Exception& e) {
        app->ShowException(e);
    }
    EXPECT_EQ(form, nullptr);
    EXPECT_FALSE(headless::Get().windowShown);
    ASSERT_EQ(headless::Get().messages.size(), 1u);
    EXPECT_EQ(headless::Get().messages[0].second, "resource not found");
}
