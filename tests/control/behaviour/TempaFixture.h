#pragma once
// What the behaviour tests of the pendulum control share: a probe that opens the control's
// protected size operations, a fixture that puts one control on a form, a counter of the
// pictures the control shows, and a check of the frame store's invariants.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "control/TTempaBazVer.h"
#include "control/TThreadTempaBazVer.h"
#include "tests/support/TestApp.h"
#include "toolkit/controls/Form.h"

// The control with its protected size operations opened for the tests.
class TempaProbe : public TTempaBazVer {
public:
    using TTempaBazVer::Delete_Bitmat_arau;
    using TTempaBazVer::OnWindowPosChanged;
    using TTempaBazVer::TTempaBazVer;
};

// One control on a form. The form is made large enough for every size a test gives the
// control, so that the mouse reaches it; it is shown only by the tests that use the mouse.
class TempaTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        app->CreateForm(form);
        form->SetBounds(0, 0, 1400, 800);
        tempa = new TempaProbe(form);
        tempa->SetParent(form);
        // Every assignment of the control's picture is a frame being shown.
        auto repaint = tempa->GetPicture()->OnChange;
        tempa->GetPicture()->OnChange = [this, repaint] {
            ++shows;
            if (repaint)
                repaint();
        };
    }

    void TearDown() override
    {
        headless::Get().advancePerRead = 0;
        headless::Get().onRead = nullptr;
        HeadlessTest::TearDown();
    }

    // The position whose frame the control shows now, or -1 when the picture is none of the
    // store's frames in their present state.
    std::int32_t ShownFrame() const
    {
        if (!tempa->FramesBuilt())
            return -1;
        const tk::TBitmap& shown = tempa->GetPicture()->Bitmap();
        for (std::int32_t i = 0; i <= tempa->PositionCount(); ++i)
            if (shown.SharesPixelsWith(*tempa->Frame(i)))
                return i;
        return -1;
    }

    std::int32_t CountDrawn() const
    {
        std::int32_t drawn = 0;
        for (std::int32_t i = 0; i <= tempa->PositionCount(); ++i)
            drawn += tempa->FrameDrawn(i);
        return drawn;
    }

    // Runs `action` with the clock moving 25 ms at every reading, so that a pre-rendering slice
    // started inside it stops after its first paintings and leaves the rest of the store
    // unpainted. The continuation timer is left pending; the test does not run the loop.
    template <typename F>
    void WithSlowClock(F action)
    {
        headless::Get().advancePerRead = 25;
        action();
        headless::Get().advancePerRead = 0;
    }

    tk::TForm* form = nullptr;
    TempaProbe* tempa = nullptr;
    int shows = 0;
};

// The frame store's invariants: when built, N + 1 entries, the sharing rule, every picture of
// the control's size at 4 bits per pixel, every flag 0 or 1, and a position count that follows
// the width. Also the beat values handed to the painter stay finite and in range.
inline ::testing::AssertionResult StoreConsistent(const TTempaBazVer& t)
{
    const float f = t.GetFrequency();
    if (!std::isfinite(f) || !(f > 0.0f))
        return ::testing::AssertionFailure() << "tempo " << f;
    const std::uint32_t interval = t.TimerStrike()->GetInterval();
    if (interval == 0 || t.GetFrequency() != static_cast<float>(60000.0L / interval))
        return ::testing::AssertionFailure() << "tempo " << f << " does not match interval " << interval;
    if (!t.FramesBuilt())
        return ::testing::AssertionSuccess();
    const std::int32_t n = t.PositionCount();
    const std::int32_t w = t.GetWidth();
    const std::int32_t h = t.GetHeight();
    if (n < 0)
        return ::testing::AssertionFailure() << "position count " << n;
    if (w >= 13 && n != w - 13 && n != w - 12)
        return ::testing::AssertionFailure() << "position count " << n << " at width " << w;
    // The group size written out independently of the control's builder, so that a fault in
    // the builder's formula does not check itself.
    const std::int64_t g = static_cast<std::int64_t>(n) * n / 100000 + 1;
    for (std::int32_t i = 0; i <= n; ++i) {
        const tk::TBitmap* b = t.Frame(i);
        const std::int32_t leader = static_cast<std::int32_t>(i / g * g);
        if (!b || b != t.Frame(leader))
            return ::testing::AssertionFailure() << "entry " << i << " is not its leader's picture";
        if (i == leader && i > 0 && b == t.Frame(i - 1))
            return ::testing::AssertionFailure() << "leader " << i << " shares the previous group's picture";
        if (b->GetWidth() != w || b->GetHeight() != h || b->GetPixelFormat() != tk::TPixelFormat::pf4bit)
            return ::testing::AssertionFailure() << "entry " << i << " is " << b->GetWidth() << " x "
                                                 << b->GetHeight() << ", the control " << w << " x " << h;
        if (t.FrameDrawn(i) > 1)
            return ::testing::AssertionFailure() << "flag " << i << " is " << int(t.FrameDrawn(i));
    }
    const std::int32_t weight = t.Painter()->GetWeightPos();
    if (weight < 0 || weight > 500)
        return ::testing::AssertionFailure() << "weight at " << weight;
    return ::testing::AssertionSuccess();
}
