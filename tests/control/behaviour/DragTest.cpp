// Dragging the rod and the weight with the mouse, through the form as the window system
// delivers it: capture for the left button only, every button alike in the control.

#include <climits>
#include <cstdlib>
#include <random>
#include <vector>

#include "tests/control/behaviour/TempaFixture.h"

using namespace tk;
using backend::Button;

namespace {

class DragTest : public TempaTest {
protected:
    void SetUp() override
    {
        TempaTest::SetUp();
        tempa->SetWidth(126);
        tempa->SetHeight(411);
        tempa->OnChangeFrequencyMouse = [this](TObject* sender) { changes.push_back(sender); };
        form->Show();
        headless::Pump();
    }

    void Down(int x, int y, Button b = Button::Left)
    {
        headless::MouseDown(x, y, b);
        headless::Pump();
    }
    void Move(int x, int y, std::uint32_t shift = ssLeft)
    {
        headless::MouseMove(x, y, shift);
        headless::Pump();
    }
    void Up(int x, int y, Button b = Button::Left)
    {
        headless::MouseUp(x, y, b);
        headless::Pump();
    }

    std::int32_t Half() const { return tempa->GetWidth() / 2; }
    // The row straight above the pivot whose scale coordinate is s: there B = Y.
    std::int32_t RowOf(std::int32_t s) const { return s - tempa->ScaleOffset(); }

    std::vector<TObject*> changes;
};

}  // namespace

TEST_F(DragTest, PressAndReleaseWithoutMoveStopsAndRestartsTheBeatOnly)
{
    Down(Half(), 200);
    EXPECT_FALSE(tempa->GetBeat());
    EXPECT_TRUE(tempa->Dragging());
    EXPECT_EQ(ShownFrame(), 56);
    Up(Half(), 200);
    EXPECT_TRUE(tempa->GetBeat());
    EXPECT_FALSE(tempa->Dragging());
    EXPECT_EQ(tempa->GetFrequency(), 60.0f);
    EXPECT_TRUE(changes.empty());
}

TEST_F(DragTest, DragNeverOverTheWeightTurnsOnlyTheRod)
{
    Down(10, 400);
    std::vector<std::int32_t> shown;
    for (int x = 10; x <= 120; x += 10) {
        Move(x, 400);
        shown.push_back(ShownFrame());
        EXPECT_FALSE(tempa->WeightGrabbed());
    }
    Up(120, 400);
    EXPECT_EQ(tempa->GetFrequency(), 60.0f);
    EXPECT_TRUE(changes.empty());
    // The rod followed the pointer from the left to the right.
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 112);
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown[i], shown[i - 1]);
}

TEST_F(DragTest, WeightIsCaughtInsideItsBandOnly)
{
    ASSERT_EQ(tempa->GetFrequency(), 60.0f);
    struct Case {
        std::int32_t s;
        bool caught;
    };
    for (const Case c : {Case{59, false}, Case{60, false}, Case{61, true}, Case{70, true}, Case{83, true},
                         Case{84, false}, Case{85, false}}) {
        SCOPED_TRACE(testing::Message() << "scale coordinate " << c.s);
        changes.clear();
        Down(Half(), 300);
        Move(Half(), RowOf(c.s));
        EXPECT_EQ(tempa->WeightGrabbed(), c.caught);
        // Caught where it stands, the weight does not move the tempo.
        EXPECT_EQ(tempa->GetFrequency(), 60.0f);
        Up(Half(), RowOf(c.s));
        EXPECT_FALSE(tempa->WeightGrabbed());
        EXPECT_EQ(changes.size(), c.caught ? 1u : 0u);
    }
}

TEST_F(DragTest, CaughtWeightSetsTheTempoOnePerPixel)
{
    Down(Half(), 300);
    Move(Half(), RowOf(70));  // caught 10 units below its upper edge
    ASSERT_TRUE(tempa->WeightGrabbed());
    Move(Half(), RowOf(80));
    EXPECT_EQ(tempa->TimerStrike()->GetInterval(), 857u);
    EXPECT_EQ(tempa->GetFrequency(), static_cast<float>(60000.0L / 857));
    EXPECT_EQ(tempa->Painter()->GetWeightPos(), 70);
    // The frame shown is painted for the new tempo, straight above the pivot.
    EXPECT_EQ(ShownFrame(), 63);
    EXPECT_FALSE(tempa->TimerStrike()->GetEnabled());
    Up(Half(), RowOf(80));
    EXPECT_TRUE(tempa->GetBeat());
    EXPECT_EQ(changes, std::vector<TObject*>{tempa});
}

TEST_F(DragTest, PointerDirectionChoosesTheFrame)
{
    struct Case {
        int x, y;
        std::int32_t frame;
    };
    // Straight above the pivot is 63, not the swing's upright 56; the far sides give 0 and
    // N - 1, never N.
    const Case cases[] = {
        {63, 200, 63},
        {63, -100000, 63},
        {-100000, 410, 0},
        {100000, 410, 112},
        {INT_MIN, 0, 0},
        {INT_MAX, 0, 112},
        // 30 to the side and 400 up: v = 63 -+ 411 x 30 / 401.12, truncated.
        {33, 11, 32},
        {93, 11, 93},
    };
    Down(Half(), 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer at " << c.x << ", " << c.y);
        Move(c.x, c.y);
        EXPECT_EQ(ShownFrame(), c.frame);
    }
    EXPECT_EQ(tempa->GetFrequency(), 60.0f);
    Up(Half(), 200);
}

TEST_F(DragTest, PointerOnThePivotKeepsTheShownFrame)
{
    Down(Half(), 200);
    Move(Half(), 200);
    ASSERT_EQ(ShownFrame(), 63);
    const int before = shows;
    Move(Half(), tempa->GetHeight());
    EXPECT_EQ(shows, before);
    EXPECT_EQ(ShownFrame(), 63);
    EXPECT_TRUE(tempa->Dragging());
    EXPECT_EQ(tempa->GetFrequency(), 60.0f);
    Up(Half(), tempa->GetHeight());
    EXPECT_TRUE(changes.empty());
}

TEST_F(DragTest, TempoIsClampedToOneAndFiveHundred)
{
    tempa->SetHeight(560);
    Down(Half(), 300);
    Move(Half(), RowOf(70));
    ASSERT_TRUE(tempa->WeightGrabbed());
    // Far above the control: t is far below 1.
    Move(Half(), -5000);
    EXPECT_EQ(tempa->TimerStrike()->GetInterval(), 60000u);
    EXPECT_EQ(tempa->GetFrequency(), 1.0f);
    // Just above the pivot: t is above 500 for the scale's present scroll.
    ASSERT_GT(tempa->ScaleOffset() + (tempa->GetHeight() - 1) - 10, 500);
    Move(Half(), tempa->GetHeight() - 1);
    EXPECT_EQ(tempa->TimerStrike()->GetInterval(), 120u);
    EXPECT_EQ(tempa->GetFrequency(), 500.0f);
    EXPECT_EQ(tempa->Painter()->GetWeightPos(), 500);
    Up(Half(), tempa->GetHeight() - 1);
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(DragTest, TempoThatReadsBackHigherIsSetAgainWithTheSameResult)
{
    tempa->SetHeight(560);
    Down(Half(), 300);
    Move(Half(), RowOf(70));
    ASSERT_TRUE(tempa->WeightGrabbed());
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(testing::Message() << "move " << k);
        // t = 499: the scale coordinate 509 less the grab offset 10.
        Move(Half(), RowOf(509));
        EXPECT_EQ(tempa->TimerStrike()->GetInterval(), 120u);
        EXPECT_EQ(tempa->GetFrequency(), 500.0f);
    }
    // Back where it was caught, the tempo follows the weight down again.
    Move(Half(), RowOf(70));
    EXPECT_EQ(tempa->GetFrequency(), 60.0f);
    Move(Half(), RowOf(70));
    EXPECT_EQ(tempa->GetFrequency(), 60.0f);
    Up(Half(), RowOf(70));
}

TEST_F(DragTest, SecondButtonDuringADragLeavesTheBeatOff)
{
    Down(Half(), 200, Button::Left);
    Down(Half(), 200, Button::Right);
    Up(Half(), 200, Button::Right);
    EXPECT_FALSE(tempa->Dragging());
    Up(Half(), 200, Button::Left);
    EXPECT_FALSE(tempa->GetBeat());
    EXPECT_FALSE(tempa->TimerStrike()->GetEnabled());
    headless::RunFor(3000);
    EXPECT_TRUE(headless::Get().sounds.empty());
}

TEST_F(DragTest, RightButtonReleasedOutsideLeavesTheDragGoing)
{
    Down(Half(), 300, Button::Right);
    EXPECT_FALSE(headless::Get().captured);
    Move(20, 300, ssRight);
    EXPECT_EQ(ShownFrame(), 0);
    Up(1000, 300, Button::Right);  // over the form, beside the control
    EXPECT_TRUE(tempa->Dragging());

    // No button held: the rod still follows the pointer over the control.
    Move(110, 300, 0);
    EXPECT_EQ(ShownFrame(), 112);
    EXPECT_TRUE(tempa->Dragging());
    EXPECT_FALSE(tempa->GetBeat());

    Up(110, 300, Button::Left);
    EXPECT_FALSE(tempa->Dragging());
    EXPECT_TRUE(tempa->GetBeat());
}

TEST_F(DragTest, EventNamesTheControlWhateverSenderItIsGiven)
{
    tempa->ChangeFrequencyMouse(form);
    tempa->ChangeFrequencyMouse(nullptr);
    EXPECT_EQ(changes, (std::vector<TObject*>{tempa, tempa}));
    tempa->OnChangeFrequencyMouse = nullptr;
    tempa->ChangeFrequencyMouse(form);  // unassigned: nothing to call
    EXPECT_EQ(changes.size(), 2u);
}

// Long random sequences of presses, moves and releases of every button, anywhere: on the pivot,
// on the edges, far outside. After every event the store and the beat stay consistent.
TEST_F(DragTest, RandomMouseSequencesKeepTheControlConsistent)
{
    for (const auto& [width, height] : {std::pair{126, 411}, std::pair{1110, 560}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        tempa->SetHeight(height);
        tempa->SetWidth(width);
        ASSERT_EQ(tempa->GetWidth(), width);
        std::mt19937 random(static_cast<unsigned>(width));
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        auto coordinate = [&](int extent, int centre) {
            switch (pick(0, 7)) {
            case 0:
                return centre;
            case 1:
                return pick(0, 1) ? 0 : extent - 1;
            case 2:
                return pick(0, 1) ? -1 : extent;
            case 3:
                return pick(0, 1) ? INT_MIN : INT_MAX;
            case 4:
                return pick(INT_MIN, INT_MAX);
            default:
                return pick(-20, extent + 20);
            }
        };
        // Pre-rendering slices stop after a few frames, so that tempo changes stay cheap; the
        // continuation timer runs between the events.
        headless::Get().advancePerRead = 7;
        const Button buttons[] = {Button::Left, Button::Right, Button::Middle};
        for (int step = 0; step < 3000; ++step) {
            const int x = coordinate(width, width / 2);
            const int y = coordinate(height, height);
            const Button b = buttons[pick(0, 2)];
            switch (pick(0, 5)) {
            case 0:
                headless::MouseDown(x, y, b);
                break;
            case 1:
                headless::MouseUp(x, y, b);
                break;
            default:
                headless::MouseMove(x, y, static_cast<std::uint32_t>(pick(0, 63)));
                break;
            }
            headless::Pump();
            ASSERT_TRUE(tempa->FramesBuilt()) << "step " << step;
            ASSERT_TRUE(StoreConsistent(*tempa)) << "step " << step;
            const float f = tempa->GetFrequency();
            ASSERT_GE(f, 1.0f) << "step " << step;
            ASSERT_LE(f, 500.0f) << "step " << step;
            ASSERT_EQ(tempa->GetBeat(), tempa->TimerStrike()->GetEnabled()) << "step " << step;
            ASSERT_LT(std::abs(tempa->ScaleOffset()), 100000) << "step " << step;
        }
        headless::Get().advancePerRead = 0;
        Up(0, 0, Button::Left);
    }
}
