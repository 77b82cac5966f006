// The size rules: how width and height bind each other, how the frame store follows them, the
// constraint setter, and what absurd or random sizes leave behind.

#include <climits>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "tests/control/behaviour/TempaFixture.h"

using namespace tk;

namespace {

class SizeRulesTest : public TempaTest {
protected:
    void Fresh()
    {
        delete tempa;
        tempa = new TempaProbe(form);
        tempa->SetParent(form);
    }
    std::int32_t Pictures() const
    {
        std::set<const TBitmap*> distinct;
        for (std::int32_t i = 0; i <= tempa->PositionCount(); ++i)
            distinct.insert(tempa->Frame(i));
        return static_cast<std::int32_t>(distinct.size());
    }
};

}  // namespace

TEST_F(SizeRulesTest, WidthAndHeightFollowTheRodRule)
{
    enum Op { Width, Height };
    struct Case {
        std::int32_t startWidth, startHeight;
        Op op;
        std::int32_t value;
        std::int32_t width, height, positions, maxWidth;
    };
    const Case cases[] = {
        // The width is cut to twice the height less 10.
        {113, 150, Width, 400, 290, 150, 277, 290},
        // The rule passes 211; the limit applies 210, and the store keeps the rule's count.
        {113, 110, Width, 211, 210, 110, 198, 210},
        // The height is raised for the width, then the minimum height applies, and the
        // notification's own SetHeight(105) leaves the width limit at 200.
        {126, 411, Height, 60, 126, 105, 113, 200},
        {126, 400, Height, 411, 126, 411, 113, 812},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.op == Width ? "SetWidth(" : "SetHeight(") << c.value << ") at "
                                        << c.startWidth << " x " << c.startHeight);
        Fresh();
        tempa->SetWidth(c.startWidth);
        tempa->SetHeight(c.startHeight);
        ASSERT_EQ(tempa->GetWidth(), c.startWidth);
        ASSERT_EQ(tempa->GetHeight(), c.startHeight);
        if (c.op == Width)
            tempa->SetWidth(c.value);
        else
            tempa->SetHeight(c.value);
        EXPECT_EQ(tempa->GetWidth(), c.width);
        EXPECT_EQ(tempa->GetHeight(), c.height);
        EXPECT_EQ(tempa->PositionCount(), c.positions);
        EXPECT_EQ(tempa->Constraints().GetMaxWidth(), c.maxWidth);
        EXPECT_TRUE(StoreConsistent(*tempa));
    }
}

TEST_F(SizeRulesTest, WideControlsSharePicturesInGroups)
{
    struct Case {
        std::int32_t width;
        std::int32_t groupSize, pictures, lastGroupFirst;
    };
    const Case cases[] = {
        {113, 1, 101, 100},
        {329, 1, 317, 316},
        {330, 2, 159, 316},
        {1110, 13, 85, 1092},
    };
    tempa->SetHeight(560);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        WithSlowClock([&] { tempa->SetWidth(c.width); });
        const std::int32_t n = tempa->PositionCount();
        ASSERT_EQ(n, c.width - 13);
        EXPECT_TRUE(StoreConsistent(*tempa));
        EXPECT_EQ(Pictures(), c.pictures);
        // The last group runs from its leader to N on one picture; the group before differs.
        for (std::int32_t i = c.lastGroupFirst; i <= n; ++i)
            EXPECT_EQ(tempa->Frame(i), tempa->Frame(c.lastGroupFirst));
        EXPECT_NE(tempa->Frame(c.lastGroupFirst - 1), tempa->Frame(c.lastGroupFirst));
        EXPECT_EQ(tempa->Frame(c.groupSize - 1), tempa->Frame(0));
        EXPECT_NE(tempa->Frame(c.groupSize), tempa->Frame(0));
    }
}

TEST_F(SizeRulesTest, EveryWidthChangeRebuildsUnpaintedAndReattachesThePainter)
{
    ASSERT_EQ(CountDrawn(), 101);
    for (const std::int32_t width : {126, 126, 200}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        WithSlowClock([&] { tempa->SetWidth(width); });
        EXPECT_EQ(tempa->PositionCount(), width - 13);
        // The slice that the build started painted a few frames at most.
        EXPECT_LE(CountDrawn(), 3);
        EXPECT_TRUE(StoreConsistent(*tempa));

        // The painter paints into the new store.
        const std::int32_t p = tempa->PositionCount() / 3;
        ASSERT_EQ(tempa->FrameDrawn(p), 0);
        tempa->Painter()->DrawFrame(static_cast<std::uint32_t>(p));
        EXPECT_EQ(tempa->FrameDrawn(p), 1);
        const TBitmap& frame = *tempa->Frame(p);
        bool painted = false;
        for (std::int32_t y = 0; y < frame.GetHeight() && !painted; ++y)
            for (std::int32_t x = 0; x < frame.GetWidth() && !painted; ++x)
                painted = frame.GetPixelIndex(x, y) != 0;
        EXPECT_TRUE(painted);
    }
}

TEST_F(SizeRulesTest, HeightChangeResizesTheSameStoreAndUnpaintsIt)
{
    tempa->SetWidth(126);
    std::vector<const TBitmap*> pictures;
    for (std::int32_t i = 0; i <= 113; ++i)
        pictures.push_back(tempa->Frame(i));
    WithSlowClock([&] { tempa->SetHeight(300); });
    EXPECT_EQ(tempa->GetHeight(), 300);
    EXPECT_EQ(tempa->PositionCount(), 113);
    for (std::int32_t i = 0; i <= 113; ++i)
        EXPECT_EQ(tempa->Frame(i), pictures[static_cast<std::size_t>(i)]);
    EXPECT_LE(CountDrawn(), 3);
    EXPECT_TRUE(StoreConsistent(*tempa));
}

TEST_F(SizeRulesTest, NotificationOfAnUnchangedSizeOnlyReachesTheDefaultHandler)
{
    int seen = 0;
    tempa->OnDefaultMessage = [&](const TMessage& m) {
        EXPECT_EQ(m.Msg, WM_WINDOWPOSCHANGED);
        ++seen;
    };
    const TBitmap* frame0 = tempa->Frame(0);
    TMessage m{WM_WINDOWPOSCHANGED, 0, 0, 0};
    tempa->Dispatch(m);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(tempa->Frame(0), frame0);
    EXPECT_EQ(CountDrawn(), 101);

    // A real change passes the message on as well, and then runs the rules.
    WithSlowClock([&] { tempa->SetBounds(0, 0, 113, 390); });
    EXPECT_GE(seen, 2);
    EXPECT_LE(CountDrawn(), 3);
}

TEST_F(SizeRulesTest, ReleasingTheStoreTwiceFreesNothingTheSecondTime)
{
    tempa->Delete_Bitmat_arau();
    EXPECT_FALSE(tempa->FramesBuilt());
    tempa->Delete_Bitmat_arau();
    EXPECT_FALSE(tempa->FramesBuilt());
    // A new width builds a complete store again.
    tempa->SetWidth(126);
    EXPECT_TRUE(tempa->FramesBuilt());
    EXPECT_TRUE(StoreConsistent(*tempa));
}

TEST_F(SizeRulesTest, ConstraintSetterKeepsLimitsWithinTheRod)
{
    struct Case {
        std::int32_t maxHeight, maxWidth, minHeight, minWidth;  // given
        std::int32_t wantMaxHeight, wantMaxWidth, wantMinHeight, wantMinWidth;
        std::int32_t height;  // of the control right after the call
    };
    const Case cases[] = {
        {0, 0, 0, 0, 105, 105, 105, 105, 105},
        {1000, 0, 0, 0, 560, 105, 105, 105, 411},
        {500, 900, 200, 150, 500, 812, 200, 150, 411},
        {300, 2000, 0, 0, 300, 590, 105, 105, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limits " << c.maxHeight << ", " << c.maxWidth << ", "
                                        << c.minHeight << ", " << c.minWidth);
        Fresh();
        tempa->SetWidth(126);
        tempa->SetHeight(411);
        TSizeConstraints s;
        s.SetMaxHeight(c.maxHeight);
        s.SetMaxWidth(c.maxWidth);
        s.SetMinHeight(c.minHeight);
        s.SetMinWidth(c.minWidth);
        tempa->SetConstraints(s);
        const TSizeConstraints& own = tempa->Constraints();
        EXPECT_EQ(own.GetMaxHeight(), c.wantMaxHeight);
        EXPECT_EQ(own.GetMaxWidth(), c.wantMaxWidth);
        EXPECT_EQ(own.GetMinHeight(), c.wantMinHeight);
        EXPECT_EQ(own.GetMinWidth(), c.wantMinWidth);
        // The caller's set keeps the adjusted values.
        EXPECT_EQ(s.GetMaxHeight(), c.wantMaxHeight);
        EXPECT_EQ(s.GetMaxWidth(), c.wantMaxWidth);
        EXPECT_EQ(tempa->GetHeight(), c.height);
        // The width waits for the next change of the bounds.
        EXPECT_EQ(tempa->GetWidth(), 126);
        EXPECT_TRUE(StoreConsistent(*tempa));
    }
}

TEST_F(SizeRulesTest, AbsurdSizesEndWithinTheLimits)
{
    const std::int32_t values[] = {-1, -100000, 0, 1, 100000, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};
    using Route = std::function<void(TTempaBazVer&, std::int32_t)>;
    const std::pair<const char*, Route> routes[] = {
        {"SetWidth", [](TTempaBazVer& t, std::int32_t v) { t.SetWidth(v); }},
        {"SetHeight", [](TTempaBazVer& t, std::int32_t v) { t.SetHeight(v); }},
        {"SetBounds width", [](TTempaBazVer& t, std::int32_t v) { t.SetBounds(0, 0, v, t.GetHeight()); }},
        {"SetBounds height", [](TTempaBazVer& t, std::int32_t v) { t.SetBounds(0, 0, t.GetWidth(), v); }},
        {"SetBounds both", [](TTempaBazVer& t, std::int32_t v) { t.SetBounds(0, 0, v, v); }},
    };
    for (const auto& [name, route] : routes) {
        for (const std::int32_t v : values) {
            SCOPED_TRACE(testing::Message() << name << "(" << v << ")");
            WithSlowClock([&] { EXPECT_NO_THROW(route(*tempa, v)); });
            const std::int32_t w = tempa->GetWidth();
            const std::int32_t h = tempa->GetHeight();
            EXPECT_GE(h, 105);
            EXPECT_LE(h, 560);
            // A tiny height at an odd width may leave the width limits one below 105 (the height
            // rule's narrowing), so the width is held to the limits the control has now.
            EXPECT_GE(w, tempa->Constraints().GetMinWidth());
            EXPECT_GE(w, 104);
            if (tempa->Constraints().GetMaxWidth() > 0) {
                EXPECT_LE(w, tempa->Constraints().GetMaxWidth());
            }
            EXPECT_LE(w, 2 * h - 10);
            ASSERT_TRUE(tempa->FramesBuilt());
            EXPECT_TRUE(StoreConsistent(*tempa));
        }
    }
}

// Random widths, heights, bounds and constraints, in any order: after every change the store is
// complete and matches the control. The control's own limits are changed directly too, as a
// stored form does, but the height limit is never lifted: that is the allocation-failure test's
// business, and here it would only make the pictures huge.
TEST_F(SizeRulesTest, RandomSizeAndConstraintChangesKeepTheStoreConsistent)
{
    std::mt19937 random(7031);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto size = [&]() -> std::int32_t {
        switch (pick(0, 9)) {
        case 0: {
            const std::int32_t absurd[] = {INT_MIN, INT_MAX, -1, 0, 1, 100000, -100000};
            return absurd[pick(0, 6)];
        }
        case 1:
        case 2:
        case 3:
            return pick(90, 620);
        default:
            return pick(-50, 1300);
        }
    };
    const int steps = 2000;
    for (int step = 0; step < steps; ++step) {
        const int op = pick(0, 9);
        WithSlowClock([&] {
            switch (op) {
            case 0:
            case 1:
                tempa->SetWidth(size());
                break;
            case 2:
            case 3:
                tempa->SetHeight(size());
                break;
            case 4:
            case 5:
                tempa->SetBounds(0, 0, size(), size());
                break;
            case 6: {
                TSizeConstraints s;
                for (int k = 0; k < 4; ++k)
                    s.SetConstraint(pick(0, 3), size());
                tempa->SetConstraints(s);
                break;
            }
            case 7:
                tempa->Constraints().SetMaxHeight(pick(105, 560));
                break;
            case 8:
                tempa->Constraints().SetConstraint(pick(1, 3), pick(0, 600));
                break;
            default: {
                // Let the event loop paint, tick and beat for a while, then paint on demand.
                headless::Get().advancePerRead = 0;
                headless::RunFor(static_cast<std::uint32_t>(pick(1, 120)));
                tempa->SetRunTempa(false);
                tempa->SetRunTempa(true);
                break;
            }
            }
        });
        ASSERT_TRUE(tempa->FramesBuilt()) << "step " << step;
        ASSERT_TRUE(StoreConsistent(*tempa)) << "step " << step;
        ASSERT_GE(tempa->GetHeight(), 1) << "step " << step;
        // A NaN in the painter's scroll rule would come out as an absurd scale offset.
        ASSERT_LT(std::abs(tempa->ScaleOffset()), 100000) << "step " << step;
    }
}
