// A size whose frames cannot be had: the control keeps running without a store and builds one
// again as soon as a size can be served.

#include <functional>

#include "tests/control/behaviour/TempaFixture.h"
#include "toolkit/core/Exception.h"

using namespace tk;

namespace {

// The toolkit refuses bitmaps of more than 64 Mi pixels; with the height limit lifted, these
// sizes need frames beyond it.
constexpr std::int32_t HugeHeight = 700000;

class AllocationFailureTest : public TempaTest {
protected:
    void SetUp() override
    {
        TempaTest::SetUp();
        tempa->SetBeat(false);  // shows the upright rod
        shownBefore = tempa->GetPicture()->Bitmap();
        showsBefore = shows;
        tempa->Constraints().SetMaxHeight(0);
    }

    // Everything that would read the store: ticks and beats, stopping, the swing switch, a tempo
    // change and a whole drag. With the store released, a read of it fails under the
    // sanitizers, and in a plain build it reads through a null array.
    void RunWithoutStore()
    {
        tempa->SetBeat(true);
        headless::RunFor(2500);
        tempa->SetFrequency(120.0f);
        headless::RunFor(1500);
        tempa->SetRunTempa(false);
        tempa->SetRunTempa(true);
        tempa->SetBeat(false);
        tempa->SetBeat(true);
        tempa->MouseDown(TMouseButton::mbLeft, ssLeft, 50, 100);
        for (int y = -50; y < 500; y += 7)
            tempa->MouseMove(ssLeft, y % 150, y);
        tempa->MouseUp(TMouseButton::mbLeft, 0, 60, 60);
        headless::RunFor(1000);
    }

    TBitmap shownBefore;
    int showsBefore = 0;
};

}  // namespace

TEST_F(AllocationFailureTest, FailedBuildThroughANotificationLeavesNoStoreAndTheLastPicture)
{
    EXPECT_NO_THROW(tempa->SetBounds(0, 0, 700, HugeHeight));
    EXPECT_EQ(tempa->GetWidth(), 700);
    EXPECT_EQ(tempa->GetHeight(), HugeHeight);
    EXPECT_FALSE(tempa->FramesBuilt());

    RunWithoutStore();
    EXPECT_FALSE(tempa->FramesBuilt());
    EXPECT_EQ(shows, showsBefore);
    EXPECT_TRUE(tempa->GetPicture()->Bitmap().SharesPixelsWith(shownBefore));
    // The beat went on without the store: two beats at 60, three at 120, and two more after the
    // drag restarted it.
    EXPECT_EQ(headless::Get().sounds.size(), 7u);
    EXPECT_EQ(tempa->GetFrequency(), 120.0f);

    // A servable height brings the store back, and the swing shows frames again.
    WithSlowClock([&] { tempa->Constraints().SetMaxHeight(560); });
    EXPECT_EQ(tempa->GetHeight(), 560);
    ASSERT_TRUE(tempa->FramesBuilt());
    EXPECT_TRUE(StoreConsistent(*tempa));
    tempa->SetBeat(false);
    EXPECT_GT(shows, showsBefore);
    EXPECT_TRUE(tempa->GetPicture()->Bitmap().SharesPixelsWith(*tempa->Frame(tempa->PositionCount() / 2)));
}

TEST_F(AllocationFailureTest, FailedResizeReleasesTheStoreInsteadOfMixingHeights)
{
    // Through the notification the failure is swallowed; the store is not left half resized.
    EXPECT_NO_THROW(tempa->SetBounds(0, 0, 113, HugeHeight));
    EXPECT_FALSE(tempa->FramesBuilt());
    RunWithoutStore();
    EXPECT_EQ(shows, showsBefore);
    EXPECT_TRUE(tempa->GetPicture()->Bitmap().SharesPixelsWith(shownBefore));

    // Back to a servable size through the notification: a complete store again.
    tempa->SetBounds(0, 0, 113, 400);
    ASSERT_TRUE(tempa->FramesBuilt());
    EXPECT_TRUE(StoreConsistent(*tempa));
}

TEST_F(AllocationFailureTest, DirectSetterPassesTheFailureOnAndLeavesNoStore)
{
    EXPECT_THROW(tempa->SetHeight(HugeHeight), Exception);
    EXPECT_FALSE(tempa->FramesBuilt());
    EXPECT_THROW(tempa->SetWidth(200), Exception);
    EXPECT_FALSE(tempa->FramesBuilt());
    RunWithoutStore();
    EXPECT_TRUE(tempa->GetPicture()->Bitmap().SharesPixelsWith(shownBefore));

    tempa->SetHeight(400);
    ASSERT_TRUE(tempa->FramesBuilt());
    EXPECT_EQ(tempa->PositionCount(), tempa->GetWidth() - 13);
    EXPECT_TRUE(StoreConsistent(*tempa));
}
