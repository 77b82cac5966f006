// The tempo scale strip: one row per beat per minute, the mark of v on row v - 3.

#include <gtest/gtest.h>

#include "toolkit/formats/BmpReader.h"
#include "toolkit/resources/Resources.h"

namespace {

// Checks the tempo strip's rails, marks and labels by looking for white pixels in chosen rows and
// columns. The bitmap is decoded once for the whole suite and shared through a static pointer that
// the tests only read. Positions are measured from the two rail columns, with marks and labels for
// 10, 30, 50 and so on to the right and those for 20, 40, 60 and so on to the left.
constexpr int kLeftRail = 27;
constexpr int kRightRail = 38;

class ScaleStrip : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs once before the first test of the suite; the resource must exist, because the
        // lookup result is dereferenced unchecked. TearDownTestSuite frees the image.
        Strip = new tk::TBmpImage(tk::ReadBmp(*tk::FindResource("SHKALA", "BITMAP")));
    }
    static void TearDownTestSuite() { delete Strip; }
    static bool White(int x, int y) { return Strip->ColorAt(x, y) == 0xFFFFFF; }
    // The columns of the ink in rows [top, bottom] between columns [left, right], or -1s.
    static std::pair<int, int> InkColumns(int left, int right, int top, int bottom)
    {
        int first = -1, last = -1;
        for (int x = left; x <= right; ++x)
            for (int y = top; y <= bottom; ++y)
                if (White(x, y)) {
                    // Columns are visited from left to right, so the first hit is kept while last
                    // moves on with each later one.
                    first = first < 0 ? x : first;
                    last = x;
                }
        return {first, last};
    }
    static bool RowHasInk(int left, int right, int y)
    {
        for (int x = left; x <= right; ++x)
            if (White(x, y))
                return true;
        return false;
    }
    static tk::TBmpImage* Strip;
};
tk::TBmpImage* ScaleStrip::Strip = nullptr;

}  // namespace

TEST_F(ScaleStrip, RailsRunFromRowOneToTheLastRowJoinedAtTheTop)
{
    ASSERT_EQ(Strip->Width, 65);
    ASSERT_EQ(Strip->Height, 550);
    for (int x = 0; x < 65; ++x)
        EXPECT_FALSE(White(x, 0)) << "row 0 is black, x = " << x;
    for (int x = 0; x < 65; ++x)
        EXPECT_EQ(White(x, 1), x >= kLeftRail && x <= kRightRail) << "x = " << x;
    for (int y = 1; y < 550; ++y) {
        EXPECT_TRUE(White(kLeftRail, y) && White(kRightRail, y)) << "y = " << y;
        // Row 1 is exempt because there the bar joining the rails fills the channel.
        EXPECT_FALSE(RowHasInk(kLeftRail + 1, kRightRail - 1, y) && y > 1)
            << "the channel is open, y = " << y;
    }
}

TEST_F(ScaleStrip, MarkOfEachValueLiesOnRowValueMinusThree)
{
    int right = 0, left = 0;
    for (int y = 0; y < 550; ++y) {
        // The column just outside a rail is white only where a mark leaves it, so one pixel per
        // side tells whether the row has a mark.
        const bool rightMark = White(kRightRail + 1, y);
        const bool leftMark = White(kLeftRail - 1, y);
        const int v = y + 3;
        if (rightMark) {
            ++right;
            EXPECT_TRUE(v % 20 == 10 && v <= 490) << "right mark on row " << y;
            // A right mark covers the rail and six columns beyond it, 38 to 44; columns 45 and 46
            // stay black before the label begins at 47.
            for (int x = kRightRail; x <= kRightRail + 6; ++x)
                EXPECT_TRUE(White(x, y)) << "right mark of " << v << ", x = " << x;
            EXPECT_FALSE(White(kRightRail + 7, y) || White(kRightRail + 8, y))
                << "gap after the mark of " << v;
        }
        if (leftMark) {
            ++left;
            EXPECT_TRUE(v % 20 == 0 && v <= 500) << "left mark on row " << y;
            for (int x = kLeftRail - 6; x <= kLeftRail; ++x)
                EXPECT_TRUE(White(x, y)) << "left mark of " << v << ", x = " << x;
            EXPECT_FALSE(White(kLeftRail - 7, y) || White(kLeftRail - 8, y))
                << "gap before the mark of " << v;
        }
    }
    // The checks in the loop show that each mark found is allowed; the counts show that none is
    // missing. 10 to 490 and 20 to 500, both in steps of 20, are 25 values each.
    EXPECT_EQ(right, 25);
    EXPECT_EQ(left, 25);
    // Tempos 1 to 9 have no mark: the first, for 10, is on row 7.
    for (int y = 0; y < 7; ++y)
        EXPECT_FALSE(White(kRightRail + 1, y) || White(kLeftRail - 1, y)) << "y = " << y;
    EXPECT_TRUE(White(kRightRail + 1, 7));
}

TEST_F(ScaleStrip, LabelsAreNineRowsCentredOnTheirMarksAtTheFixedEdges)
{
    for (int v = 10; v <= 500; v += 10) {
        const bool onRight = v % 20 == 10;
        // The search area starts right after the mark's own columns, so the mark cannot be taken
        // for label ink: columns 45 to 64 on the right, 0 to 20 on the left.
        const int left = onRight ? kRightRail + 7 : 0;
        const int right = onRight ? 64 : kLeftRail - 7;
        // Rows v - 7 to v + 1 carry ink at top and bottom; the rows just outside them stay black.
        EXPECT_TRUE(RowHasInk(left, right, v - 7)) << v;
        EXPECT_TRUE(RowHasInk(left, right, v + 1)) << v;
        EXPECT_FALSE(RowHasInk(left, right, v - 8)) << v;
        // Labels on one side are 20 rows apart, so the next begins at v + 13 and this row is free.
        EXPECT_FALSE(RowHasInk(left, right, v + 2)) << v;
        const auto [first, last] = InkColumns(left, right, v - 7, v + 1);
        const int digits = v < 100 ? 2 : 3;
        if (onRight) {
            EXPECT_EQ(first, 47) << v;
        } else {
            EXPECT_EQ(last, 18) << v;
        }
        // About five columns a digit with a black column between: 1 is narrower.
        EXPECT_GE(last - first + 1, digits * 3 + digits - 1) << v;
        // Two digits may span 7 to 12 columns and three digits 11 to 19.
        EXPECT_LE(last - first + 1, digits * 5 + 2 * (digits - 1)) << v;
    }
}

TEST_F(ScaleStrip, BelowTheMarkOfFiveHundredThereAreOnlyTheRails)
{
    // The label of 500 ends on row 501; from there on only the rails remain.
    for (int y = 498; y < 550; ++y) {
        // The mark of 500 is on row 497. Its label ends at column 18, outside the columns searched
        // here, so this check can start at row 498 although the label runs on to row 501.
        EXPECT_FALSE(RowHasInk(kLeftRail - 7, kLeftRail - 1, y) ||
                     RowHasInk(kRightRail + 1, kRightRail + 7, y))
            << "no mark on row " << y;
        if (y > 501) {
            EXPECT_FALSE(RowHasInk(0, kLeftRail - 1, y) || RowHasInk(kRightRail + 1, 64, y)) << "row " << y;
        }
    }
}
