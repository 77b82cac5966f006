/*
 * Checks that a picture shares its source bitmap's pixels on assignment, yet neither side sees
 * what is later done to the other. The fixture paints a 6 by 4 frame red and counts OnChange calls
 * in Changes; its tests assign the frame, then inspect the picture or alter one side and compare.
 * Both Assign and an explicit Changed call raise the count.
 */
#include "toolkit/graphics/Picture.h"

#include <gtest/gtest.h>

#include "tests/toolkit/graphics/GraphicsTestHelpers.h"
#include "toolkit/graphics/Canvas.h"

namespace tk {
namespace {

using test::IndexPicture;
using test::MakeBitmap;

class PictureAssign : public testing::Test {
protected:
    PictureAssign() : Frame(MakeBitmap(TPixelFormat::pf4bit, 6, 4))
    {
        // Member initialisers run before this body, so Changes is already 0 when the handler can
        // first fire.
        Picture.OnChange = [this] { ++Changes; };
        Paint(clRed);
    }
    void Paint(TColor c)
    {
        Frame.GetCanvas()->SetBrushColor(c);
        Frame.GetCanvas()->FillRect(TRect{0, 0, 6, 4});
    }

    TBitmap Frame;
    TPicture Picture;
    int Changes = 0;
};

TEST_F(PictureAssign, SharesThePixelsAndFiresOnChange)
{
    Picture.Assign(Frame);
    EXPECT_EQ(Changes, 1);
    EXPECT_TRUE(Picture.Bitmap().SharesPixelsWith(Frame));
    EXPECT_EQ(Picture.Bitmap().GetWidth(), 6);
    EXPECT_EQ(Picture.Bitmap().GetPixelFormat(), TPixelFormat::pf4bit);
}

TEST_F(PictureAssign, RepaintingTheFrameLeavesThePictureUnchanged)
{
    Picture.Assign(Frame);
    const std::vector<std::string> shown = IndexPicture(Picture.Bitmap());
    Paint(clBlue);
    Frame.SetHeight(2);
    EXPECT_EQ(IndexPicture(Picture.Bitmap()), shown);
    EXPECT_EQ(Picture.Bitmap().GetHeight(), 4);
    EXPECT_EQ(Changes, 1);

    // Only a new assignment shows the new state.
    Picture.Assign(Frame);
    EXPECT_EQ(Changes, 2);
    // Blue is palette index 12, shown as C: six columns, and two rows since the height was cut
    // from 4.
    EXPECT_EQ(IndexPicture(Picture.Bitmap()), (std::vector<std::string>{"CCCCCC", "CCCCCC"}));
}

TEST_F(PictureAssign, DrawingOnThePictureLeavesTheFrameUnchanged)
{
    Picture.Assign(Frame);
    Picture.Bitmap().GetCanvas()->SetBrushColor(clWhite);
    Picture.Bitmap().GetCanvas()->FillRect(TRect{0, 0, 1, 1});
    // Drawing through the canvas fires nothing by itself: Assign brings the count to 1 and this
    // call to 2.
    Picture.Changed();
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(Frame.GetPixel(0, 0), clRed);
    EXPECT_EQ(Picture.Bitmap().GetPixel(0, 0), clWhite);
}

TEST_F(PictureAssign, TakesTheTransparencyOfItsSource)
{
    Frame.SetTransparentColor(clOlive);
    Frame.SetTransparent(true);
    Picture.Assign(Frame);
    EXPECT_TRUE(Picture.Bitmap().GetTransparent());
    EXPECT_EQ(Picture.Bitmap().GetTransparentColor(), clOlive);
}

TEST(Picture, ChangedWithoutAHandlerDoesNothing)
{
    TPicture picture;
    picture.Changed();
    picture.Assign(TBitmap());
    EXPECT_EQ(picture.Bitmap().GetWidth(), 0);
}

}  // namespace
}  // namespace tk
