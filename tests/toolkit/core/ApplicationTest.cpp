/*
 * Drives a whole application on the headless backend: forms are created through it, input is fed
 * in and pumped, and the results are read from the backend's recorded state. HeadlessTest supplies
 * a new application at tick 1000; ButtonTest adds a form with one speed button and notes its
 * pressed state at each click. Time moves only when a test advances the backend's tick, so the
 * timer steps are exact. Input and painting take effect once the application has run, by Pump, Run
 * or RunDue, so checks on them come after that call.
 */
#include <gtest/gtest.h>

#include "tests/support/TestApp.h"
#include "toolkit/controls/Form.h"
#include "toolkit/controls/SpeedButton.h"
#include "toolkit/core/Timer.h"

using namespace tk;

namespace {

struct GlobalProbeForm;
// Declared ahead of the class because its constructor compares this pointer with its own address.
GlobalProbeForm* ProbeGlobal = nullptr;

struct GlobalProbeForm : TForm {
    explicit GlobalProbeForm(TComponent* owner) : TForm(owner)
    {
        // The global already refers to this very object while the constructor runs.
        sawSelf = ProbeGlobal == this;
    }
    // The initializer runs before the constructor's body, so it does not overwrite the result
    // stored there.
    bool sawSelf = false;
};

// The TForm part is complete when the exception leaves, so its destructor runs and can undo what
// the base constructor registered.
struct FailingForm : TForm {
    explicit FailingForm(TComponent* owner) : TForm(owner) { throw Exception("layout failed"); }
};

}  // namespace

TEST_F(HeadlessTest, CreateFormStoresTheInstanceBeforeTheConstructorRuns)
{
    app->CreateForm(ProbeGlobal);
    ASSERT_NE(ProbeGlobal, nullptr);
    EXPECT_TRUE(ProbeGlobal->sawSelf);
    EXPECT_EQ(app->GetMainForm(), ProbeGlobal);
    app.reset();  // the application destroys its forms
    // The pointer outlives the test while the form has gone with the application, so it must not
    // be left dangling. TearDown then resets an already empty app, which does nothing.
    ProbeGlobal = nullptr;
}

TEST_F(HeadlessTest, FailedConstructionClearsTheGlobalAndPassesTheError)
{
    // An arbitrary non-null value, never dereferenced: starting from null, the check below could
    // not tell a cleared pointer from an untouched one.
    FailingForm* form = reinterpret_cast<FailingForm*>(0x1);
    EXPECT_THROW(app->CreateForm(form), Exception);
    EXPECT_EQ(form, nullptr);
    // The half-built form must not stay in the application's list of components, where it would be
    // destroyed a second time.
    EXPECT_EQ(app->GetComponentCount(), 0);
}

TEST_F(HeadlessTest, StandardErrorDisplayShowsTheMessage)
{
    app->SetTitle("Metronome 60/min");
    app->ShowException(Exception("Resource SHKALA not found"));
    ASSERT_EQ(headless::Get().messages.size(), 1u);
    EXPECT_EQ(headless::Get().messages[0].second, "Resource SHKALA not found");
}

TEST_F(HeadlessTest, TitleReachesTheTaskbarEntry)
{
    app->SetTitle("Metronome 60/min");
    EXPECT_EQ(headless::Get().applicationTitle, "Metronome 60/min");
}

TEST_F(HeadlessTest, ClosingTheMainFormEndsTheLoop)
{
    TForm* form = nullptr;
    app->CreateForm(form);
    form->Show();
    backend::Event close;
    close.kind = backend::Event::Kind::Close;
    // Queued before Run, which would otherwise have no event to end its loop. The form counts as
    // the main form because it is the first one created.
    headless::Queue(close);
    app->Run();  // returns once the close request is handled
    EXPECT_TRUE(app->GetTerminated());
}

namespace {

class ButtonTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since it creates the app that CreateForm needs.
        HeadlessTest::SetUp();
        app->CreateForm(form);
        form->SetBounds(0, 0, 108, 70);
        button = new TSpeedButton(form);
        button->SetParent(form);
        button->SetBounds(10, 10, 23, 22);
        // The state is sampled inside the handler, which shows whether the button flips before or
        // after OnClick. The button covers x 10 to 32 and y 10 to 31, so the default click at (15,
        // 15) hits it.
        button->OnClick = [this](TObject*) { downAtClick.push_back(button->GetDown()); };
        form->Show();
    }
    void Click(std::int32_t x = 15, std::int32_t y = 15)
    {
        headless::MouseDown(x, y);
        headless::MouseUp(x, y);
        headless::Pump();
    }
    TForm* form = nullptr;
    TSpeedButton* button = nullptr;
    std::vector<bool> downAtClick;
};

}  // namespace

TEST_F(ButtonTest, ToggleFlipsDownBeforeTheClickHandler)
{
    // A group index together with AllowAllUp makes a lone button a toggle: the first click presses
    // it, the second releases it.
    button->SetGroupIndex(1);
    button->SetAllowAllUp(true);
    Click();
    Click();
    EXPECT_EQ(downAtClick, (std::vector<bool>{true, false}));
}

TEST_F(ButtonTest, PushButtonHasNoPressedState)
{
    Click();
    // Without a group index the request to stay down is ignored.
    button->SetDown(true);
    EXPECT_EQ(downAtClick, (std::vector<bool>{false}));
    EXPECT_FALSE(button->GetDown());
}

TEST_F(ButtonTest, ReleaseOutsideIsNoClick)
{
    headless::MouseDown(15, 15);
    // The left button is reported as still held during the move, so this is a drag off the button,
    // and the release at (80, 40) lies outside it.
    headless::MouseMove(80, 40, ssLeft);
    headless::MouseUp(80, 40);
    headless::Pump();
    EXPECT_TRUE(downAtClick.empty());
}

TEST_F(ButtonTest, RightButtonDoesNotClick)
{
    headless::MouseDown(15, 15, backend::Button::Right);
    headless::MouseUp(15, 15, backend::Button::Right);
    headless::Pump();
    EXPECT_TRUE(downAtClick.empty());
}

TEST_F(ButtonTest, FlatButtonShowsAFrameOnlyUnderThePointer)
{
    button->SetFlat(true);
    headless::Pump();
    // Fetches the state anew at each call, so it reads what the latest Pump painted; pixels are
    // stored row by row.
    auto pixel = [&](int x, int y) {
        const auto& s = headless::Get();
        return s.surface[static_cast<std::size_t>(y * s.surfaceWidth + x)];
    };
    // The button's top left corner, sampled before the pointer enters, serves as the frameless
    // reference.
    const std::uint32_t face = pixel(10, 10);
    headless::MouseMove(15, 15);
    headless::Pump();
    EXPECT_NE(pixel(10, 10), face);  // the raised frame's light edge
    headless::MouseMove(80, 40);
    headless::Pump();
    EXPECT_EQ(pixel(10, 10), face);
}

TEST_F(ButtonTest, BoldCaptionIsDrawn)
{
    button->SetCaption("Stop");
    button->Font().Bold = true;
    headless::Pump();
    const auto& s = headless::Get();
    // Counts pure black pixels within the button's 23 by 22 area; the threshold asks for visible
    // text without fixing the glyph shapes.
    int ink = 0;
    for (int y = 10; y < 32; ++y)
        for (int x = 10; x < 33; ++x)
            ink += s.surface[static_cast<std::size_t>(y * s.surfaceWidth + x)] == 0x000000;
    EXPECT_GT(ink, 20);
}

TEST_F(HeadlessTest, FormSizeWhosePixelsCannotBeHadLeavesTheFormAsItWas)
{
    TForm* form = nullptr;
    app->CreateForm(form);
    form->SetBounds(10, 20, 134, 460);
    // The failure has to leave bounds and surface agreeing with each other, or later painting
    // would use a size the surface does not have.
    EXPECT_THROW(form->SetBounds(10, 20, 134, 2147483647), EOutOfResources);
    EXPECT_EQ(form->BoundsRect(), Bounds(10, 20, 134, 460));
    EXPECT_EQ(form->Surface().GetWidth(), form->ClientWidth());
    EXPECT_EQ(form->Surface().GetHeight(), form->ClientHeight());
    form->Show();  // and it can still be shown
    EXPECT_TRUE(headless::Get().windowShown);
}

// What a backend runs from inside a modal loop of its window system: the due timers, each once,
// the painting, and the time until the next timer is due.
TEST_F(HeadlessTest, LoopClientRunsWhatIsDueAndTellsWhenTheNextTimerIsDue)
{
    backend::LoopClient* client = headless::Get().loopClient;
    ASSERT_NE(client, nullptr) << "the application registers itself at start-up";
    EXPECT_EQ(client->RunDue(), backend::LoopClient::NoTimerDue) << "no timer runs";

    int fast = 0, slow = 0;
    TTimer fastTimer(nullptr);
    fastTimer.SetInterval(30);
    fastTimer.SetOnTimer([&](TObject*) { ++fast; });
    TTimer slowTimer(nullptr);
    slowTimer.SetInterval(100);
    slowTimer.SetOnTimer([&](TObject*) { ++slow; });

    struct TStep {
        std::uint32_t Advance;
        int Fast, Slow;
        std::uint32_t Wait;
    };
    // From tick 1000 the timers are due at 1030 and 1100. At 1075 the fast one, due at 1060, fires
    // once and moves to 1090, hence a wait of 15. At 1100 both fire; the fast one is next due at
    // 1120, hence 20.
    const TStep steps[] = {
        {0, 0, 0, 30},   // both just started
        {10, 0, 0, 20},  // nothing due yet
        {20, 1, 0, 30},  // the fast one on time
        {45, 2, 0, 15},  // the fast one late: once, then on from its next grid point
        {25, 3, 1, 20},  // both at once
    };
    for (const TStep& step : steps) {
        headless::Get().tick += step.Advance;
        const std::uint32_t wait = client->RunDue();
        SCOPED_TRACE(testing::Message() << "at " << Tick());
        EXPECT_EQ(fast, step.Fast);
        EXPECT_EQ(slow, step.Slow);
        EXPECT_EQ(wait, step.Wait);
    }

    TForm* form = nullptr;
    app->CreateForm(form);
    form->SetBounds(10, 10, 120, 90);
    form->Show();
    form->InvalidateRect(TRect{2, 3, 12, 8});
    // Counted after InvalidateRect, so the extra present is the one made by RunDue. Its dirty part
    // runs from 2 to 12, a width of 10, and not over the whole form.
    const std::size_t presents = headless::Get().presents.size();
    client->RunDue();
    ASSERT_EQ(headless::Get().presents.size(), presents + 1) << "what changed is painted";
    EXPECT_EQ(headless::Get().presents.back().dirty.left, 2);
    EXPECT_EQ(headless::Get().presents.back().dirty.width, 10);

    // Ends the application early, as the check needs the backend's state after its destruction.
    app.reset();
    EXPECT_EQ(headless::Get().loopClient, nullptr) << "the application takes itself back at the end";
}
