/*
 * Checks which frame the control's picture holds right after a resize: with the beat or the swing
 * off it must be the middle frame of the rebuilt store, while a swinging control keeps its old
 * picture.
 */
#include <gtest/gtest.h>

#include "control/TTempaBazVer.h"
#include "tests/support/TestApp.h"

namespace {

class StillResizeTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        // The application object is the owner and destroys the control, so no teardown deletes it.
        control = new TTempaBazVer(app.get());
        control->SetWidth(126);
        control->SetHeight(411);
    }
    const tk::TBitmap& Shown() { return control->GetPicture()->Bitmap(); }
    TTempaBazVer* control = nullptr;
};

}  // namespace

TEST_F(StillResizeTest, StoppedBeatShowsTheRestFrameOfTheNewSize)
{
    struct Case {
        bool beat, swing;
    };
    // Whenever the swing timer is off, no tick would ever put up a frame of the new size.
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        control->SetRunTempa(c.swing);
        control->SetBeat(c.beat);
        control->SetHeight(300);
        control->SetWidth(200);
        SCOPED_TRACE(testing::Message() << "beat " << c.beat << " swing " << c.swing);
        EXPECT_EQ(Shown().GetWidth(), 200);
        EXPECT_EQ(Shown().GetHeight(), 300);
        // Width 200 gives 200 - 13 = 187 positions, so the rest frame is 187 / 2 = 93.
        EXPECT_TRUE(Shown().SharesPixelsWith(*control->Frame(control->PositionCount() / 2)));
        // Back to the starting size, or the next case's resize would change nothing.
        control->SetWidth(126);
        control->SetHeight(411);
    }
}

TEST_F(StillResizeTest, SwingingControlLeavesShowingToTheSwing)
{
    // A copy, since a reference would follow the picture and compare it with itself.
    const tk::TBitmap before = Shown();
    control->SetHeight(300);
    EXPECT_TRUE(Shown().SharesPixelsWith(before));
}
