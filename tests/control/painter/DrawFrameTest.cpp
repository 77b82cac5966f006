// Painting through the painter on an attached store: the group check, the flags it sets, the
// position N that it never flags, the ground of each size, the pictures not painted again while
// they show their frame, and the scale scroll that the painted frames share.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/control/painter/PainterStore.h"

namespace {

using paintertest::PainterStore;

using DrawFrame = PainterStore;

TEST_F(DrawFrame, PaintsTheGroupPictureOnceForTheFirstMemberAsked)
{
    Build(330, 170);  // N = 317, groups of 2
    ASSERT_EQ(GroupSize(positionCount), 2);
    ASSERT_EQ(frames[4], frames[5]);
    ASSERT_FALSE(SamePixels(Expected(4), Expected(5)));

    painter->DrawFrame(5);
    EXPECT_EQ(Drawn(), (std::vector<std::int32_t>{4, 5}));
    EXPECT_TRUE(SamePixels(*frames[4], Expected(5)));

    // The group is drawn now: asking for its other member paints nothing.
    frames[4]->SetPixelIndex(0, 0, paintertest::kUntouched);
    painter->DrawFrame(4);
    EXPECT_TRUE(Untouched(4));
    EXPECT_EQ(Drawn(), (std::vector<std::int32_t>{4, 5}));
}

TEST_F(DrawFrame, NeverFlagsPositionNItself)
{
    struct TCase {
        std::int32_t Width, Height;
        std::vector<std::int32_t> Flagged;
    };
    // With groups of 1 nothing is flagged; with groups of 2 the last group {316, 317} gets only
    // the flag of 316.
    const TCase cases[] = {{126, 411, {}}, {330, 170, {316}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Width);
        Build(c.Width, c.Height);
        const auto n = static_cast<std::uint32_t>(positionCount);
        painter->DrawFrame(n);
        EXPECT_EQ(Drawn(), c.Flagged);
        EXPECT_TRUE(SamePixels(*frames[n], Expected(positionCount)));
        if (c.Flagged.empty()) {
            // Unflagged, position N is painted again at every call.
            MarkUntouched();
            painter->DrawFrame(n);
            EXPECT_FALSE(Untouched(positionCount));
        }
    }
}

TEST_F(DrawFrame, PositionBeyondTheStoreIsIgnored)
{
    Build(126, 411);
    for (std::uint32_t a : {114u, 1000u, 0xFFFFFFFFu}) {
        painter->DrawFrame(a);
        EXPECT_TRUE(Drawn().empty());
    }
    for (std::int32_t i = 0; i <= positionCount; ++i)
        EXPECT_TRUE(Untouched(i));
}

// Frames of one size share their ground and scale; a frame of another size, or of a size painted
// before some other, shows its own and nothing of the last size's.
TEST_F(DrawFrame, EverySizeStartsFromItsOwnGround)
{
    struct TSize {
        std::int32_t Width, Height;
    };
    const TSize sizes[] = {{126, 300}, {126, 411}, {300, 300}, {126, 411}, {113, 105}, {1110, 560}};
    for (const TSize& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.Width << " x " << size.Height);
        Build(size.Width, size.Height);
        for (std::int32_t a : {0, positionCount / 2, positionCount}) {
            painter->DrawFrame(static_cast<std::uint32_t>(a));
            EXPECT_TRUE(SamePixels(*frames[static_cast<std::size_t>(a)], Expected(a))) << a;
        }
    }
}

// A slice over pictures that still show the frames it would paint writes none of them, as after
// a height change to the height the pictures already have; a picture written since, and every
// picture after the weight has moved, is painted again.
TEST_F(DrawFrame, PicturesStillShowingTheirFrameAreNotPaintedAgain)
{
    Build(126, 411);
    nextPosition = 0;
    const auto stamps = [this] {
        std::vector<std::uint64_t> result;
        for (const auto& picture : pictures)
            result.push_back(picture->ContentStamp());
        return result;
    };
    const auto clearFlagsAndSlice = [this] {
        std::fill(drawn.begin(), drawn.end(), 0);
        painter->PrerenderFrames(framesBuilt);
        EXPECT_EQ(Drawn().size(), static_cast<std::size_t>(positionCount) + 1);
    };
    painter->PrerenderFrames(framesBuilt);
    const std::vector<std::uint64_t> painted = stamps();

    clearFlagsAndSlice();
    EXPECT_EQ(stamps(), painted);
    for (std::int32_t a : {0, 57, positionCount})
        EXPECT_TRUE(SamePixels(*frames[static_cast<std::size_t>(a)], Expected(a))) << a;

    frames[5]->SetPixelIndex(0, 0, paintertest::kUntouched);
    clearFlagsAndSlice();
    const std::vector<std::uint64_t> after = stamps();
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i] != painted[i], i == 5) << i;
    EXPECT_TRUE(SamePixels(*frames[5], Expected(5)));

    painter->MoveWeight(framesBuilt, 100.0f);
    const std::vector<std::uint64_t> moved = stamps();
    for (std::size_t i = 0; i < moved.size(); ++i)
        EXPECT_NE(moved[i], after[i]) << i;
    EXPECT_TRUE(SamePixels(*frames[57], Expected(57)));
}

// A new tempo moves the weight and repaints; every frame after it shares the new scroll, and the
// control reads that scroll through the reference the store was given.
TEST_F(DrawFrame, ScrollFollowsTheWeightThroughMoveWeight)
{
    Build(213, 300);
    nextPosition = 0;
    struct TStep {
        float Tempo;
        std::int32_t Offset;
    };
    const TStep steps[] = {{500, 256}, {400, 256}, {300, 212}, {200, 112}, {60, 0}};
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Tempo);
        painter->MoveWeight(framesBuilt, step.Tempo);
        ASSERT_NE(scaleOffsetRef, nullptr);
        EXPECT_EQ(*scaleOffsetRef, step.Offset);
        EXPECT_EQ(painter->GetScaleOffset(), step.Offset);
        // The slice painted every frame, position N included, with that scroll.
        EXPECT_EQ(Drawn().size(), static_cast<std::size_t>(positionCount) + 1);
        for (std::int32_t a : {0, 100, 200})
            EXPECT_TRUE(SamePixels(*frames[static_cast<std::size_t>(a)], Expected(a))) << a;
    }
}

}  // namespace
