// The reference frames of the painter, checked vertex by vertex: the painter's drawing steps are
// recorded through a canvas that writes down every call, with the real scale strip and the base
// as the painter prepares them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "control/FrameGeometry.h"
#include "control/TThreadTempaBazVer.h"
#include "tests/control/painter/RecordingCanvas.h"
#include "tests/support/TestApp.h"

namespace {

using paintertest::TRecordingCanvas;

class ReferenceFrame : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        painter = std::make_unique<TThreadTempaBazVer>();
    }
    void TearDown() override
    {
        painter.reset();
        HeadlessTest::TearDown();
    }

    // Paints one frame through a recording canvas and returns the scale offset the scroll rule
    // gave.
    std::int32_t Record(std::int32_t width, std::int32_t height, const TFrameInputs& in)
    {
        target = tk::TBitmap();
        target.SetPixelFormat(tk::TPixelFormat::pf4bit);
        target.SetSize(width, height);
        canvas = std::make_unique<TRecordingCanvas>(target);
        return PaintFrame(*canvas, width, height, painter->GetScale(), painter->GetBase(), in);
    }

    std::unique_ptr<TThreadTempaBazVer> painter;
    tk::TBitmap target;
    std::unique_ptr<TRecordingCanvas> canvas;
};

TEST_F(ReferenceFrame, DesignSizePosition69IsDrawnCallByCall)
{
    EXPECT_EQ(Record(126, 411, TFrameInputs{113, 69, 60, 0}), 0);
    const std::vector<std::string> expected = {
        "brush 000000", "fill 0,0 126,411", "draw 65x550 at 30,0",
        // The rod, outlined with the black pen a new canvas starts with.
        "brush 808080", "polygon 69,3 81,3 69,411 56,410", "pen C0C0C0", "move 57,410", "line 70,3",
        "line 80,3", "pen 404040", "line 68,411", "line 57,410", "move 56,410", "pen FFFFFF", "line 69,2",
        "line 81,2", "pen 000000", "line 69,411", "line 56,410",
        // The weight, just below the mark of 60.
        "pen 808080", "polygon 65,59 82,60 94,84 52,83", "pen C0C0C0", "move 83,59", "line 64,58",
        "line 51,84", "pen 404040", "line 95,85", "line 83,59", "move 84,58", "pen FFFFFF", "line 63,57",
        "line 49,85", "pen 000000", "line 95,86", "line 84,58", "draw 113x46 at 6,365"};
    EXPECT_EQ(canvas->Lines(), expected);
    // Every painting ends with a black pen, so the next rod outline on this picture is black too.
    EXPECT_EQ(canvas->GetPenColor(), tk::clBlack);
}

struct TGeometryCase {
    const char* Name;
    std::int32_t Width, Height, Position, WeightPos, ScaleOffset;
    std::int32_t ExpectedOffset;
    const char* Scale;
    const char* Rod;
    const char* Weight;
    const char* Base;
};

class ReferenceGeometry : public ReferenceFrame, public ::testing::WithParamInterface<TGeometryCase> {};

TEST_P(ReferenceGeometry, ScaleRodWeightAndBaseLieOnTheirVertices)
{
    const TGeometryCase& c = GetParam();
    EXPECT_EQ(Record(c.Width, c.Height, TFrameInputs{c.Width - 13, c.Position, c.WeightPos, c.ScaleOffset}),
              c.ExpectedOffset);
    const std::vector<std::string> draws = canvas->LinesStartingWith("draw");
    const std::vector<std::string> polygons = canvas->LinesStartingWith("polygon");
    ASSERT_EQ(draws.size(), 2u);
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(draws[0], c.Scale);
    EXPECT_EQ(polygons[0], c.Rod);
    EXPECT_EQ(polygons[1], c.Weight);
    EXPECT_EQ(draws[1], c.Base);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ReferenceGeometry,
    ::testing::Values(TGeometryCase{"DesignSizeLeaningRight", 126, 411, 69, 60, 0, 0, "draw 65x550 at 30,0",
                                    "polygon 69,3 81,3 69,411 56,410", "polygon 65,59 82,60 94,84 52,83",
                                    "draw 113x46 at 6,365"},
                      // N is odd, so the rest position leans half a pixel to the left.
                      TGeometryCase{"DesignSizeRestLeansHalfAPixel", 126, 411, 56, 60, 0, 0,
                                    "draw 65x550 at 30,0", "polygon 56,3 68,2 69,410 56,411",
                                    "polygon 54,60 71,59 83,83 41,84", "draw 113x46 at 6,365"},
                      // The weight at 500 scrolls the scale up by 500 - 300 + 46 + 10.
                      TGeometryCase{"WeightAt500ScrollsDown", 213, 300, 0, 500, 0, 256,
                                    "draw 65x550 at 74,-256", "polygon 0,22 12,18 112,297 100,302",
                                    "polygon 79,250 95,244 115,262 75,276", "draw 113x46 at 50,254"}),
    [](const ::testing::TestParamInfo<TGeometryCase>& testInfo) { return std::string(testInfo.param.Name); });

// The scale scrolls back only when the weight rises above the one-third line, and then only as
// far as the first whole row at or below it; it never scrolls below zero.
TEST_F(ReferenceFrame, ScaleScrollsBackStepByStepAsTheWeightRises)
{
    struct TStep {
        std::int32_t WeightPos;
        std::int32_t Offset;
    };
    const TStep steps[] = {{500, 256}, {400, 256}, {300, 212}, {200, 112}, {60, 0}};
    std::int32_t offset = 0;
    for (const TStep& step : steps) {
        SCOPED_TRACE("weight at " + std::to_string(step.WeightPos));
        EXPECT_EQ(ScrollScale(300.0f, 46, step.WeightPos, offset), step.Offset);
        // The painted frame uses the new offset for the scale and reports it back.
        const std::int32_t painted = Record(213, 300, TFrameInputs{200, 0, step.WeightPos, offset});
        EXPECT_EQ(painted, step.Offset);
        EXPECT_EQ(canvas->LinesStartingWith("draw")[0], "draw 65x550 at 74," + std::to_string(-step.Offset));
        offset = painted;
    }
}

// The weight's upper edge sits on frame row W - S whatever the scroll, so an upright rod's weight
// polygon starts at the same row for every tempo that needs no scroll change.
TEST_F(ReferenceFrame, WeightEdgeStaysBetweenTheTwoLinesWithoutScrolling)
{
    // The one-third line at 300 x 300 lies on row (300 - 46) / 3 + 3 = 87.67 and the lower limit
    // on row 244: a weight whose edge lies between them keeps the offset.
    for (std::int32_t w : {88 + 100, 244 + 100}) {
        SCOPED_TRACE(w);
        EXPECT_EQ(ScrollScale(300.0f, 46, w, 100), 100);
    }
    EXPECT_EQ(ScrollScale(300.0f, 46, 245 + 100, 100), 101);
    EXPECT_EQ(ScrollScale(300.0f, 46, 87 + 100, 100), 99);
}

// Sizes the size rules would not let through (a width beyond twice the height less 10, frames
// smaller than the base) still give a picture: every coordinate is a plain pixel value, never a
// saturated one standing for a division by zero or an undefined root.
struct TOddSize {
    std::int32_t Width, Height, PositionCount;
};

class OddSizes : public ReferenceFrame, public ::testing::WithParamInterface<TOddSize> {};

TEST_P(OddSizes, EveryCoordinateIsAnOrdinaryPixel)
{
    const TOddSize& s = GetParam();
    const std::int32_t bound = 4 * (s.Width + s.Height) + 600;
    for (std::int32_t a : {0, s.PositionCount / 2, s.PositionCount}) {
        SCOPED_TRACE("position " + std::to_string(a));
        const std::int32_t offset = Record(s.Width, s.Height, TFrameInputs{s.PositionCount, a, 500, 0});
        EXPECT_GE(offset, 0);
        for (const paintertest::TRecordedCall& call : canvas->Calls())
            for (const tk::TPoint& p : call.Points) {
                EXPECT_LE(std::abs(p.x), bound) << call.Line;
                EXPECT_LE(std::abs(p.y), bound) << call.Line;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, OddSizes,
                         ::testing::Values(TOddSize{1110, 105, 1097}, TOddSize{1, 1, 0}, TOddSize{13, 105, 0},
                                           TOddSize{1, 3, 0}, TOddSize{8, 4, 0}, TOddSize{20, 5, 7},
                                           TOddSize{400, 4, 387}, TOddSize{0, 0, 0}),
                         [](const ::testing::TestParamInfo<TOddSize>& testInfo) {
                             return std::to_string(testInfo.param.Width) + "x" +
                                    std::to_string(testInfo.param.Height);
                         });

}  // namespace
