// The pre-renderer: the order in which a slice visits positions, the 20 ms budget with its clock
// readings, the idle end after 2 x N quiet steps, continuations, and moving the weight.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/control/painter/PainterStore.h"
#include "toolkit/core/Timer.h"

namespace {

using paintertest::PainterStore;

// The visiting order the pre-renderer promises: p, p + 1, p - 1, p + 2, p - 2, ..., positions
// outside 0..N skipped.
std::vector<std::int32_t> VisitingOrder(std::int32_t p, std::int32_t n)
{
    std::vector<std::int32_t> order;
    const auto inside = [n](std::int32_t i) { return i >= 0 && i <= n; };
    if (inside(p))
        order.push_back(p);
    for (std::int32_t k = 1; static_cast<std::int32_t>(order.size()) <= n; ++k) {
        if (inside(p + k))
            order.push_back(p + k);
        if (inside(p - k))
            order.push_back(p - k);
    }
    return order;
}

class Prerender : public PainterStore {
protected:
    // Every clock reading is written down with the number of flags set at that moment.
    void RecordReads(std::uint32_t elapsedAfterFirstRead)
    {
        const std::uint32_t start = Tick();
        headless::Get().onRead = [this, start, elapsedAfterFirstRead] {
            headless::Get().tick = reads.empty() ? start : start + elapsedAfterFirstRead;
            reads.push_back(static_cast<std::int32_t>(Drawn().size()));
        };
    }
    bool TimerPending() const { return painter->GetTimerContinue()->GetEnabled(); }

    std::vector<std::int32_t> reads;
};

class PrerenderOrder : public Prerender, public ::testing::WithParamInterface<std::int32_t> {};

// Pairs of positions that follow each other in the visiting order share one picture, which then
// shows the one painted second. Two layouts, pairing (v0 v1)(v2 v3)... and (v1 v2)(v3 v4)...,
// together pin the whole order.
TEST_P(PrerenderOrder, VisitsOutwardHigherSideFirst)
{
    const std::int32_t width = 33, height = 120;  // N = 20, groups of 1
    const std::int32_t p = GetParam();
    const std::vector<std::int32_t> order = VisitingOrder(p, width - 13);
    for (std::size_t firstOfPair : {0u, 1u}) {
        SCOPED_TRACE("pairs from " + std::to_string(firstOfPair));
        std::vector<std::int32_t> pictureOf(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            pictureOf[static_cast<std::size_t>(order[i])] =
                static_cast<std::int32_t>(i < firstOfPair ? 0 : (i - firstOfPair) / 2 + firstOfPair);
        BuildWithLayout(width, height, pictureOf);
        nextPosition = p;
        painter->PrerenderFrames(framesBuilt);

        EXPECT_EQ(Drawn().size(), order.size());  // position N too
        EXPECT_FALSE(TimerPending());
        for (std::size_t i = firstOfPair; i + 1 < order.size(); i += 2) {
            const std::int32_t earlier = order[i], later = order[i + 1];
            ASSERT_FALSE(SamePixels(Expected(earlier), Expected(later)));
            EXPECT_TRUE(SamePixels(*frames[static_cast<std::size_t>(later)], Expected(later)))
                << earlier << " should be painted before " << later;
        }
    }
}

// The centre as the control has it just after construction (-1), in the middle, at the edges, and
// beyond them (the animation may predict up to 2 x N and down to -N).
INSTANTIATE_TEST_SUITE_P(Centres, PrerenderOrder, ::testing::Values(-1, 10, 0, 20, 25, 40, -20),
                         [](const ::testing::TestParamInfo<std::int32_t>& testInfo) {
                             return testInfo.param < 0 ? "minus" + std::to_string(-testInfo.param)
                                                       : std::to_string(testInfo.param);
                         });

// Elapsed times are whole milliseconds: at 20 the slice goes on, at 21 it stops after the step
// it timed and leaves the rest to the continuation timer.
TEST_F(Prerender, StopsAt21MillisecondsNotAt20)
{
    struct TCase {
        std::uint32_t Elapsed;
        std::vector<std::int32_t> Drawn;
        bool Continues;
    };
    std::vector<std::int32_t> all;
    for (std::int32_t i = 0; i <= 20; ++i)
        all.push_back(i);
    const TCase cases[] = {{20, all, false}, {21, {9, 10, 11}, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Elapsed);
        Build(33, 120);
        nextPosition = 10;
        reads.clear();
        RecordReads(c.Elapsed);
        painter->PrerenderFrames(framesBuilt);
        EXPECT_EQ(Drawn(), c.Drawn);
        EXPECT_EQ(TimerPending(), c.Continues);
        painter->GetTimerContinue()->SetEnabled(false);
    }
}

TEST_F(Prerender, IdleSliceReadsTheClockOnceAfterItsFirstStep)
{
    Build(33, 120);
    std::fill(drawn.begin(), drawn.end(), 1);
    nextPosition = 10;
    RecordReads(20);
    painter->PrerenderFrames(framesBuilt);
    // The start and the first step; the other 2 x N - 1 quiet steps are not timed, and nothing
    // is painted or continued.
    EXPECT_EQ(reads.size(), 2u);
    EXPECT_FALSE(TimerPending());
    for (std::int32_t i = 0; i <= positionCount; ++i)
        EXPECT_TRUE(Untouched(i));
}

// The slice ends after 2 x N steps that painted nothing: an undrawn position exactly 2 x N from
// the centre is still reached, one step further is not.
TEST_F(Prerender, QuietStepsEndTheSliceAfterTwiceN)
{
    struct TCase {
        std::int32_t Centre;
        bool Reached;
    };
    const TCase cases[] = {{-20, true}, {-21, false}, {40, true}, {41, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Centre);
        Build(33, 120);  // N = 20
        const std::int32_t target = c.Centre < 0 ? positionCount : 0;
        std::fill(drawn.begin(), drawn.end(), 1);
        drawn[static_cast<std::size_t>(target)] = 0;
        nextPosition = c.Centre;
        painter->PrerenderFrames(framesBuilt);
        EXPECT_EQ(drawn[static_cast<std::size_t>(target)], c.Reached ? 1 : 0);
        EXPECT_EQ(Untouched(target), !c.Reached);
    }
}

// From centre -1 the first slice paints upward; the continuation starts afresh from the centre,
// passes the painted positions without timing them and carries on upward.
TEST_F(Prerender, ContinuationCarriesOnUpwardFromCentreMinusOne)
{
    Build(33, 120);
    // The clock passes 21 ms for every fifth frame painted.
    const std::uint32_t start = Tick();
    headless::Get().onRead = [this, start] {
        const auto count = static_cast<std::int32_t>(Drawn().size());
        headless::Get().tick = start + 21u * static_cast<std::uint32_t>(count / 5);
        reads.push_back(count);
    };
    painter->PrerenderFrames(framesBuilt);
    EXPECT_EQ(Drawn(), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    ASSERT_TRUE(TimerPending());

    reads.clear();
    painter->TimerContinueTimer(painter->GetTimerContinue());
    EXPECT_EQ(Drawn(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(TimerPending());
    // Read at the start and after the first step (both with five frames drawn), then once after
    // each painting; the steps over 0 to 4 after the first are not timed.
    ASSERT_GE(reads.size(), 7u);
    EXPECT_EQ(std::vector<std::int32_t>(reads.begin(), reads.begin() + 7),
              (std::vector<std::int32_t>{5, 5, 6, 7, 8, 9, 10}));
}

TEST_F(Prerender, NoStoreMeansNoSlice)
{
    Build(33, 120);
    RecordReads(0);
    const bool noStore = false;
    painter->PrerenderFrames(noStore);
    EXPECT_TRUE(reads.empty());
    EXPECT_TRUE(Drawn().empty());
    EXPECT_FALSE(TimerPending());
}

// A tempo within half a beat per minute of the weight, limits included, changes nothing; beyond
// it the weight moves to the rounded tempo, every flag is cleared and a slice starts.
TEST_F(Prerender, MoveWeightOnlyBeyondHalfABeat)
{
    struct TCase {
        float Tempo;
        std::int32_t WeightPos;
    };
    const TCase cases[] = {{60.5f, 60}, {60.51f, 61}, {59.5f, 60}, {59.49f, 59}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Tempo);
        Build(33, 120);
        nextPosition = 10;
        painter->MoveWeight(framesBuilt, 60.0f);
        painter->PrerenderFrames(framesBuilt);
        ASSERT_EQ(painter->GetWeightPos(), 60);
        ASSERT_EQ(Drawn().size(), 21u);
        MarkUntouched();
        // The slice that a move starts stops after its first timed step, so the flags show that
        // all of them were cleared first.
        reads.clear();
        RecordReads(21);
        painter->MoveWeight(framesBuilt, c.Tempo);
        headless::Get().onRead = nullptr;
        EXPECT_EQ(painter->GetWeightPos(), c.WeightPos);
        if (c.WeightPos == 60) {
            EXPECT_TRUE(reads.empty());
            EXPECT_EQ(Drawn().size(), 21u);
            EXPECT_TRUE(Untouched(10));
        } else {
            EXPECT_EQ(Drawn(), (std::vector<std::int32_t>{9, 10, 11}));
            EXPECT_TRUE(SamePixels(*frames[10], Expected(10)));
            EXPECT_TRUE(TimerPending());
        }
        painter->GetTimerContinue()->SetEnabled(false);
    }
}

}  // namespace
