#pragma once
// A painter attached to a frame store built by hand the way the control builds it: one picture
// per group leader, members referring to their leader's picture, every flag 0. The tests see
// which positions the painter paints, in which order, and what each picture shows.

#include <cstdint>
#include <memory>
#include <vector>

#include "control/FrameGeometry.h"
#include "control/FrameStore.h"
#include "control/TThreadTempaBazVer.h"
#include "tests/support/TestApp.h"
#include "toolkit/graphics/Bitmap.h"

namespace paintertest {

// A colour the painter never draws, to tell a picture it did not touch.
constexpr std::uint8_t kUntouched = 9;  // red in the standard palette

class PainterStore : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        painter = std::make_unique<TThreadTempaBazVer>();
    }
    void TearDown() override
    {
        headless::Get().onRead = nullptr;
        painter.reset();
        HeadlessTest::TearDown();
    }

    // Builds the store for a control of width x height with the control's own builder, one
    // picture per group leader, and attaches it.
    void Build(std::int32_t width, std::int32_t height)
    {
        positionCount = PositionCountFor(width);
        pictures.clear();
        frames.assign(static_cast<std::size_t>(positionCount) + 1, nullptr);
        drawn.assign(frames.size(), 0);
        LayOutFrameStore(frames.data(), drawn.data(), positionCount, width, height, [this] {
            pictures.push_back(std::make_unique<tk::TBitmap>());
            return pictures.back().get();
        });
        Attach();
    }

    // Builds a store in which position i refers to picture pictureOf[i]. Positions that share a
    // picture the painter does not know of show whichever of them was painted last, which tells
    // the order of the paintings.
    void BuildWithLayout(std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& pictureOf)
    {
        positionCount = static_cast<std::int32_t>(pictureOf.size()) - 1;
        pictures.clear();
        frames.assign(pictureOf.size(), nullptr);
        drawn.assign(pictureOf.size(), 0);
        for (std::size_t i = 0; i < pictureOf.size(); ++i) {
            const auto index = static_cast<std::size_t>(pictureOf[i]);
            while (pictures.size() <= index) {
                auto picture = std::make_unique<tk::TBitmap>();
                picture->SetPixelFormat(tk::TPixelFormat::pf4bit);
                picture->SetWidth(width);
                picture->SetHeight(height);
                pictures.push_back(std::move(picture));
            }
            frames[i] = pictures[index].get();
        }
        Attach();
    }

    void Attach()
    {
        framesRef = frames.data();
        drawnRef = drawn.data();
        painter->AttachFrames(framesRef, drawnRef, positionCount, nextPosition, scaleOffsetRef);
        MarkUntouched();
    }

    // Fills every picture with a colour the painter never uses.
    void MarkUntouched()
    {
        for (auto& picture : pictures) {
            tk::TCanvas& c = *picture->GetCanvas();
            c.SetBrushColor(tk::StandardPalette[kUntouched]);
            c.FillRect(tk::TRect{0, 0, picture->GetWidth(), picture->GetHeight()});
            c.SetPenColor(tk::clBlack);
        }
    }

    // The picture the painter should make for position a with its present weight.
    tk::TBitmap Expected(std::int32_t a) const
    {
        const tk::TBitmap& like = *frames[static_cast<std::size_t>(a)];
        tk::TBitmap picture;
        picture.SetPixelFormat(tk::TPixelFormat::pf4bit);
        picture.SetSize(like.GetWidth(), like.GetHeight());
        PaintFrame(*picture.GetCanvas(), like.GetWidth(), like.GetHeight(), painter->GetScale(),
                   painter->GetBase(),
                   TFrameInputs{positionCount, a, painter->GetWeightPos(), painter->GetScaleOffset()});
        return picture;
    }

    static bool SamePixels(const tk::TBitmap& a, const tk::TBitmap& b)
    {
        if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
            return false;
        for (std::int32_t y = 0; y < a.GetHeight(); ++y)
            for (std::int32_t x = 0; x < a.GetWidth(); ++x)
                if (a.GetPixelIndex(x, y) != b.GetPixelIndex(x, y))
                    return false;
        return true;
    }

    bool Untouched(std::int32_t a) const
    {
        return frames[static_cast<std::size_t>(a)]->GetPixelIndex(0, 0) == kUntouched;
    }

    // The positions whose flag is 1.
    std::vector<std::int32_t> Drawn() const
    {
        std::vector<std::int32_t> result;
        for (std::int32_t i = 0; i <= positionCount; ++i)
            if (drawn[static_cast<std::size_t>(i)] == 1)
                result.push_back(i);
        return result;
    }

    std::unique_ptr<TThreadTempaBazVer> painter;
    std::vector<std::unique_ptr<tk::TBitmap>> pictures;
    std::vector<tk::TBitmap*> frames;
    std::vector<std::uint8_t> drawn;
    tk::TBitmap** framesRef = nullptr;
    std::uint8_t* drawnRef = nullptr;
    std::int32_t positionCount = 0;
    std::int32_t nextPosition = -1;
    const std::int32_t* scaleOffsetRef = nullptr;
    bool framesBuilt = true;
};

}  // namespace paintertest
