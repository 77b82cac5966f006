/*
 * Checks how a control arrives at its bounds: size limits are applied first, a real change is
 * announced by WM_WINDOWPOSCHANGED, and a parent places its children by alignment and anchors.
 * Probe sits in the message path and copies the bounds at each such message, so tests can count
 * notifications and see their order, or change the bounds again from inside one. The layout tests
 * build a small parent, resize it and compare the children's rectangles and what ControlAtPos
 * finds. Set-up order matters there, because the expected anchor distances are those of the
 * panel's stretched width.
 */
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/controls/Control.h"
#include "toolkit/controls/WinControl.h"

using namespace tk;

namespace {

// Records every bounds notification with the bounds seen at that moment.
struct Probe : TControl {
    explicit Probe(TComponent* owner) : TControl(owner) {}
    void Dispatch(TMessage& m) override
    {
        // The new bounds are already in place when this message arrives. The copy is taken before
        // the hook runs, so a change made by the hook is recorded after the one that caused it.
        if (m.Msg == WM_WINDOWPOSCHANGED) {
            seen.push_back(BoundsRect());
            if (onNotify)
                onNotify();
        }
        // Forwarded in all cases, so the probe observes without swallowing; the default handler is
        // reached through this call.
        TControl::Dispatch(m);
    }
    std::vector<TRect> seen;
    std::function<void()> onNotify;
};

}  // namespace

TEST(SizeConstraints, CouplingOfMinimumAndMaximum)
{
    struct Case {
        int index;
        int value;
        int maxH, maxW, minH, minW;  // after
    };
    // Start: MaxHeight 300, MaxWidth 300, MinHeight 100, MinWidth 100.
    const Case cases[] = {
        {TSizeConstraints::MaxHeightIndex, 50, 50, 300, 50, 100},  // max below min lowers min
        {TSizeConstraints::MaxWidthIndex, 80, 300, 80, 100, 80},
        {TSizeConstraints::MinHeightIndex, 400, 400, 300, 400, 100},  // min above max raises max
        {TSizeConstraints::MinWidthIndex, 350, 300, 350, 100, 350},
        {TSizeConstraints::MaxHeightIndex, 0, 0, 300, 100, 100},  // 0 is no limit: min stays
        {TSizeConstraints::MaxWidthIndex, -5, 300, 0, 100, 100},  // negative counts as 0
    };
    // A fresh object per row keeps one row's coupling from leaking into the next.
    for (const Case& c : cases) {
        TSizeConstraints s;
        s.SetMaxHeight(300);
        s.SetMaxWidth(300);
        s.SetMinHeight(100);
        s.SetMinWidth(100);
        s.SetConstraint(c.index, c.value);
        EXPECT_EQ(s.GetMaxHeight(), c.maxH) << c.index << " " << c.value;
        EXPECT_EQ(s.GetMaxWidth(), c.maxW) << c.index << " " << c.value;
        EXPECT_EQ(s.GetMinHeight(), c.minH) << c.index << " " << c.value;
        EXPECT_EQ(s.GetMinWidth(), c.minW) << c.index << " " << c.value;
    }
}

// The count is 1 because only the step from no limit to 200 is a change: the second 200 repeats
// the value, and the minimum height is already 0.
TEST(SizeConstraints, SameValueDoesNotFireChange)
{
    TSizeConstraints s;
    int changes = 0;
    s.OnChange = [&] { ++changes; };
    s.SetMaxHeight(200);
    s.SetMaxHeight(200);
    s.SetMinHeight(0);
    EXPECT_EQ(changes, 1);
}

TEST(Control, NotificationOnlyWhenBoundsReallyChange)
{
    Probe p(nullptr);
    p.SetBounds(0, 0, 50, 60);
    p.SetBounds(0, 0, 50, 60);
    // Setting a single dimension goes through the same comparison, so a width that is already 50
    // stays silent too.
    p.SetWidth(50);
    ASSERT_EQ(p.seen.size(), 1u);
    EXPECT_EQ(p.seen[0], Bounds(0, 0, 50, 60));
}

TEST(Control, SizeIsConstrainedBeforeItIsApplied)
{
    Probe p(nullptr);
    p.Constraints().SetMinWidth(105);
    p.Constraints().SetMaxHeight(560);
    // The width is raised from 10 to 105 and the height cut from 1000 to 560; the limits left at 0
    // do not take part.
    p.SetBounds(0, 0, 10, 1000);
    EXPECT_EQ(p.GetWidth(), 105);
    EXPECT_EQ(p.GetHeight(), 560);
}

TEST(Control, ConstraintChangeReappliesLimitsAtOnceUnlessLoading)
{
    Probe p(nullptr);
    p.SetBounds(0, 0, 300, 300);
    // Drops the entry of the first SetBounds, so that the one counted below comes from the
    // constraint alone.
    p.seen.clear();
    p.Constraints().SetMaxWidth(200);
    ASSERT_EQ(p.seen.size(), 1u);
    EXPECT_EQ(p.GetWidth(), 200);

    // During loading the new limit is stored but not enforced, so the height stays at 300 although
    // the maximum is 100.
    p.BeginLoading();
    p.Constraints().SetMaxHeight(100);
    EXPECT_EQ(p.GetHeight(), 300);
    p.EndLoading();
    p.SetLeft(1);  // the next change of bounds brings the height within the limits
    EXPECT_EQ(p.GetHeight(), 100);
}

TEST(Control, NestedNotificationArrivesInsideTheOuterChange)
{
    // A handler that changes the bounds again is notified again before the outer call returns.
    Probe p(nullptr);
    // Lets the hook act on the first notification only; the nested one is recorded and changes
    // nothing further.
    bool nested = false;
    p.onNotify = [&] {
        if (!nested) {
            nested = true;
            p.SetWidth(77);
        }
    };
    p.SetBounds(0, 0, 40, 40);
    ASSERT_EQ(p.seen.size(), 2u);
    EXPECT_EQ(p.seen[0].Width(), 40);
    EXPECT_EQ(p.seen[1].Width(), 77);
    EXPECT_EQ(p.GetWidth(), 77);
}

// A message number that no control handles must fall through Dispatch to OnDefaultMessage exactly
// once.
TEST(Control, NonPositionMessagesReachTheDefaultHandler)
{
    Probe p(nullptr);
    std::vector<std::uint32_t> reached;
    p.OnDefaultMessage = [&](const TMessage& m) { reached.push_back(m.Msg); };
    TMessage m{0x1234, 5, 6, 0};
    p.Dispatch(m);
    EXPECT_EQ(reached, (std::vector<std::uint32_t>{0x1234}));
}

TEST(WinControl, AlignsBottomThenClientAndKeepsAnchors)
{
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 126, 433);
    auto* client = new Probe(&parent);
    client->SetParent(&parent);
    client->Constraints().SetMaxHeight(560);
    client->SetAlign(TAlign::alClient);
    auto* panel = new TWinControl(&parent);
    panel->SetParent(&parent);
    // The width of 10 does not last: alBottom stretches the panel to the parent's 126. This has to
    // happen before the children are placed, as their right-hand distances are measured against
    // 126.
    panel->SetBounds(0, 0, 10, 22);
    panel->SetAlign(TAlign::alBottom);
    auto* left = new Probe(panel);
    left->SetParent(panel);
    left->SetBounds(0, 0, 23, 22);
    auto* stretch = new Probe(panel);
    stretch->SetParent(panel);
    // The right edge is at 46 + 34 = 80, which leaves 46 to the panel's right edge. Anchored on
    // both sides, the control keeps both distances and changes its width.
    stretch->SetBounds(46, 0, 34, 22);
    stretch->SetAnchors(akLeft | akTop | akRight);
    auto* right = new Probe(panel);
    right->SetParent(panel);
    right->SetBounds(103, 0, 23, 22);
    right->SetAnchors(akTop | akRight);

    // The panel takes its 22 rows first, although the client was added earlier: 433 - 22 = 411 is
    // both the panel's top and the client's height.
    EXPECT_EQ(panel->BoundsRect(), Bounds(0, 411, 126, 22));
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 0, 126, 411));

    // The panel grows by 100 to 226. The stretched child becomes 226 - 46 - 46 = 134 wide, and the
    // right-anchored one moves to 226 - 23 = 203. The client would get 678 rows but stops at its
    // maximum of 560.
    parent.SetBounds(0, 0, 226, 700);
    EXPECT_EQ(panel->BoundsRect(), Bounds(0, 678, 226, 22));
    // The client control takes what is left, within its constraints.
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 0, 226, 560));
    EXPECT_EQ(left->BoundsRect(), Bounds(0, 0, 23, 22));
    EXPECT_EQ(stretch->BoundsRect(), Bounds(46, 0, 134, 22));
    EXPECT_EQ(right->BoundsRect(), Bounds(203, 0, 23, 22));
}

// A hidden control takes no room in the layout and is not found under the pointer; shown again,
// it takes both back.
TEST(WinControl, HiddenControlIsLeftOutOfLayoutAndPointing)
{
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 126, 433);
    auto* client = new Probe(&parent);
    client->SetParent(&parent);
    client->SetAlign(TAlign::alClient);
    auto* bottom = new Probe(&parent);
    bottom->SetParent(&parent);
    bottom->SetBounds(0, 0, 10, 22);
    bottom->SetAlign(TAlign::alBottom);
    ASSERT_EQ(client->BoundsRect(), Bounds(0, 0, 126, 411));
    ASSERT_EQ(parent.ControlAtPos(TPoint{5, 420}), bottom);

    bottom->SetVisible(false);
    EXPECT_FALSE(bottom->GetVisible());
    // Hiding alone does not lay the parent out again: the client still ends at 411, so row 420
    // belongs to nobody until the next SetBounds.
    EXPECT_EQ(parent.ControlAtPos(TPoint{5, 420}), nullptr);
    parent.SetBounds(0, 0, 126, 500);
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 0, 126, 500));
    EXPECT_EQ(parent.ControlAtPos(TPoint{5, 480}), client);

    bottom->SetVisible(true);
    // The resize brings the layout up to date, and the bottom control gets its 22 rows back ahead
    // of the client.
    parent.SetBounds(0, 0, 126, 433);
    EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 411, 126, 22));
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 0, 126, 411));
    EXPECT_EQ(parent.ControlAtPos(TPoint{5, 420}), bottom);
}
