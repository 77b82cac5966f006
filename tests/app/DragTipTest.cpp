// The tip that shows the tempo while a drag holds the weight: its text at every move, its place
// beside the pointer, its pixels, and its end at the release, while the titles change only then.

#include <string>

#include "tests/app/FormTempaFixture.h"
#include "toolkit/controls/HintWindow.h"

class DragTipTest : public FormTempaTest {
protected:
    void SetUp() override
    {
        FormTempaTest::SetUp();
        Create().Show();
    }

    static void Move(std::int32_t x, std::int32_t y)
    {
        headless::MouseMove(x, y, tk::ssLeft);
        headless::Pump();
    }
};

TEST_F(DragTipTest, TheTipFollowsTheCaughtWeightAndGoesAtTheReleaseWhenTheTitlesChange)
{
    TFormTempa& f = *FormTempa;
    const auto& tip = headless::Get().tip;
    // Straight above the pivot the pointer's height is its scale coordinate: at 60/min the weight
    // is caught between 61 and 83, here at 70, 10 above the weight's position.
    const std::int32_t half = f.Tempa->GetWidth() / 2;
    headless::MouseDown(half, 40);
    headless::Pump();
    Move(half, 50);
    EXPECT_FALSE(f.Tempa->WeightGrabbed());
    EXPECT_FALSE(tip.shown) << "no tip before the weight is caught";

    struct Step {
        std::int32_t y;
        const char* text;
    };
    const Step steps[] = {{70, "60/min"}, {80, "70/min"}, {200, "190/min"}, {147, "137/min"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.y);
        Move(half, s.y);
        ASSERT_TRUE(f.Tempa->WeightGrabbed());
        ASSERT_TRUE(tip.shown);
        EXPECT_EQ(tip.text, s.text);
        // Beside the pointer, on the screen.
        const backend::Rect client = headless::Get().client;
        EXPECT_EQ(tip.place.left, client.left + half + tk::THintWindow::OffsetX);
        EXPECT_EQ(tip.place.top, client.top + s.y + tk::THintWindow::OffsetY);
        EXPECT_EQ(f.GetCaption(), "60/min") << "the titles wait for the release";
        EXPECT_EQ(app->GetTitle(), "Metronome 60/min");
    }

    headless::MouseUp(half, 147);
    headless::Pump();
    EXPECT_FALSE(tip.shown);
    EXPECT_EQ(f.GetCaption(), "137/min");
    EXPECT_EQ(headless::Get().tipTexts, (std::vector<std::string>{"60/min", "70/min", "190/min", "137/min"}));
}

TEST_F(DragTipTest, ADragThatNeverCatchesTheWeightShowsNoTip)
{
    TFormTempa& f = *FormTempa;
    const std::int32_t half = f.Tempa->GetWidth() / 2;
    headless::MouseDown(half - 40, 300);
    headless::Pump();
    for (std::int32_t x = half - 40; x <= half + 40; x += 10)
        Move(x, 300);
    headless::MouseUp(half + 40, 300);
    headless::Pump();
    EXPECT_TRUE(headless::Get().tipTexts.empty());
    EXPECT_FALSE(headless::Get().tip.shown);
}

class HintWindowTest : public HeadlessTest {};

TEST_F(HintWindowTest, TheTextIsDrawnInABorderedBox)
{
    tk::THintWindow hint;
    hint.ActivateHint(tk::TPoint{100, 200}, "137/min");
    const auto& tip = headless::Get().tip;
    ASSERT_TRUE(tip.shown);
    const std::int32_t w = tip.place.width, h = tip.place.height;
    ASSERT_EQ(tip.pixels.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    auto at = [&](std::int32_t x, std::int32_t y) { return tip.pixels[static_cast<std::size_t>(y * w + x)]; };
    // The border all round, the background inside it, and ink where the text is.
    for (std::int32_t x = 0; x < w; ++x) {
        EXPECT_EQ(at(x, 0), tk::THintWindow::Ink);
        EXPECT_EQ(at(x, h - 1), tk::THintWindow::Ink);
    }
    for (std::int32_t y = 0; y < h; ++y) {
        EXPECT_EQ(at(0, y), tk::THintWindow::Ink);
        EXPECT_EQ(at(w - 1, y), tk::THintWindow::Ink);
    }
    EXPECT_EQ(at(1, 1), tk::THintWindow::Background);
    std::size_t ink = 0;
    for (std::int32_t y = 1; y < h - 1; ++y)
        for (std::int32_t x = 1; x < w - 1; ++x)
            ink += at(x, y) == tk::THintWindow::Ink;
    EXPECT_GT(ink, 20u);
    // A longer text makes a wider box; hiding hides it.
    hint.ActivateHint(tk::TPoint{100, 200}, "Start/Stop (Space)");
    EXPECT_GT(tip.place.width, w);
    hint.ReleaseHint();
    EXPECT_FALSE(tip.shown);
}
