// Whole frames painted by the painter, compared palette index by palette index with golden
// pictures that were reviewed by eye. When the painter changes on purpose, run the test with
// METRONOME_REGENERATE_GOLDEN=1 to write the pictures anew, look at them, and commit them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TestApp.h"
#include "toolkit/resources/LoadBitmapResource.h"
#include "tools/designpicture/FrameFile.h"
#include "tools/designpicture/PaintedFrame.h"

namespace {

// Paints one frame per case and holds it against a stored bitmap of the same name. The case's name
// is both the file name and the test's suffix, while its request alone decides what is painted.
// Painting comes first in either mode; the run then writes the file and skips, or loads it and
// compares size, palette and pixels in that order.
struct TGoldenCase {
    const char* Name;
    designpicture::TFrameRequest Request;
};

// Rooted in the source tree, so a regenerating run overwrites the same files that a comparing run
// reads.
std::string GoldenPath(const char* name)
{
    return std::string(METRONOME_SOURCE_DIR) + "/tests/control/painter/golden/" + name + ".bmp";
}

class GoldenFrame : public HeadlessTest, public ::testing::WithParamInterface<TGoldenCase> {};

TEST_P(GoldenFrame, PaintedFrameMatchesTheReviewedPicture)
{
    const TGoldenCase& c = GetParam();
    const tk::TBitmap painted = designpicture::PaintedFrame(c.Request);
    const std::string path = GoldenPath(c.Name);

    // Only the first character counts: "1" and "10" both regenerate, while unset, empty or "0"
    // compares.
    if (const char* regenerate = std::getenv("METRONOME_REGENERATE_GOLDEN");
        regenerate && *regenerate == '1') {
        const std::vector<std::uint8_t> bytes = designpicture::WriteFrameFile(painted);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed open shows up here too, since writing to a failed stream leaves it failed.
        ASSERT_TRUE(out.good()) << "cannot write " << path;
        // Skipping leaves the test body, so a picture just written is never reported as a match
        // with itself.
        GTEST_SKIP() << "wrote " << path;
    }

    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing " << path;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    tk::TBitmap golden;
    tk::LoadBitmapData(golden, bytes);

    // Fatal, because the loops below use the golden picture's bounds to read both pictures.
    ASSERT_EQ(golden.GetWidth(), painted.GetWidth());
    ASSERT_EQ(golden.GetHeight(), painted.GetHeight());
    // Equal indices mean equal colours only under equal palettes.
    ASSERT_TRUE(std::equal(golden.GetPalette().begin(), golden.GetPalette().end(),
                           painted.GetPalette().begin(), painted.GetPalette().end()));
    std::int32_t differing = 0;
    std::string first;
    for (std::int32_t y = 0; y < golden.GetHeight(); ++y)
        for (std::int32_t x = 0; x < golden.GetWidth(); ++x)
            if (golden.GetPixelIndex(x, y) != painted.GetPixelIndex(x, y)) {
                // Counting gives one failure instead of up to 621,600 for the 1110 x 560 frame;
                // only the first difference, in row order, is described.
                if (differing++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): golden " +
                            std::to_string(golden.GetPixelIndex(x, y)) + ", painted " +
                            std::to_string(painted.GetPixelIndex(x, y));
            }
    EXPECT_EQ(differing, 0) << "first difference at " << first;
}

// Positions run from 0 to width - 13, so the rest positions are 113 / 2 = 56 and 1097 / 2 = 548.
// Names must stay unique and use only letters, digits and underscores, as they become test names.
INSTANTIATE_TEST_SUITE_P(
    Frames, GoldenFrame,
    ::testing::Values(TGoldenCase{"design_126x411_pos69_weight60", {126, 411, 69, 60.0f}},
                      TGoldenCase{"design_126x411_rest56_weight60", {126, 411, 56, 60.0f}},
                      TGoldenCase{"scrolled_213x300_pos0_weight500", {213, 300, 0, 500.0f}},
                      TGoldenCase{"widest_1110x560_rest548_weight137", {1110, 560, 548, 137.0f}}),
    [](const ::testing::TestParamInfo<TGoldenCase>& testInfo) { return std::string(testInfo.param.Name); });

}  // namespace
