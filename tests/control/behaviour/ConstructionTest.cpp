// The pendulum control's construction, its message dispatch and its destruction.

#include <memory>
#include <optional>
#include <vector>

#include "tests/control/behaviour/TempaFixture.h"
#include "toolkit/system/Services.h"

using namespace tk;

TEST_F(TempaTest, FreshControlHasItsDocumentedState)
{
    EXPECT_EQ(tempa->GetWidth(), 113);
    EXPECT_EQ(tempa->GetHeight(), 400);
    EXPECT_EQ(tempa->GetFrequency(), 60.0f);
    EXPECT_EQ(tempa->TimerStrike()->GetInterval(), 1000u);
    EXPECT_TRUE(tempa->GetBeat());
    EXPECT_TRUE(tempa->GetRunTempa());
    EXPECT_TRUE(tempa->GetSoundOfImpact());
    EXPECT_TRUE(tempa->TimerStrike()->IsActive());
    EXPECT_TRUE(tempa->TimerBlik()->IsActive());
    EXPECT_EQ(tempa->TimerBlik()->GetInterval(), 40u);
    EXPECT_FALSE(tempa->Dragging());
    EXPECT_FALSE(tempa->WeightGrabbed());
    EXPECT_FALSE(tempa->SwingRestart());
    EXPECT_EQ(tempa->NextPosition(), -1);
    EXPECT_EQ(tempa->Painter()->GetWeightPos(), 60);

    const TSizeConstraints& c = tempa->Constraints();
    EXPECT_EQ(c.GetMaxHeight(), 560);
    EXPECT_EQ(c.GetMaxWidth(), 790);
    EXPECT_EQ(c.GetMinHeight(), 105);
    EXPECT_EQ(c.GetMinWidth(), 105);

    // 101 frames, each its own 113 x 400 picture at 4 bits per pixel.
    ASSERT_TRUE(tempa->FramesBuilt());
    EXPECT_EQ(tempa->PositionCount(), 100);
    EXPECT_TRUE(StoreConsistent(*tempa));
    for (int i = 1; i <= 100; ++i)
        EXPECT_NE(tempa->Frame(i), tempa->Frame(i - 1));

    // The picture is an empty bitmap of the control's size until a frame is shown.
    EXPECT_EQ(tempa->GetPicture()->Bitmap().GetWidth(), 113);
    EXPECT_EQ(tempa->GetPicture()->Bitmap().GetHeight(), 400);
    EXPECT_EQ(ShownFrame(), -1);
}

// The base part's two size notifications run the size rules before the control's own fields
// are set: they must neither build a store nor reach the painter, which does not exist yet.
// The unit-level last-seen size decides whether they run at all, so the control is built once
// after another size was seen and once right after the base part's own size was seen.
TEST_F(TempaTest, BasePartNotificationsBuildNothingWhateverSizeWasSeenLast)
{
    struct Case {
        std::int32_t width, height;
    };
    for (const Case c : {Case{300, 500}, Case{105, 105}}) {
        SCOPED_TRACE(testing::Message() << "last seen " << c.width << " x " << c.height);
        // Make the unit see this size last: the control's own notification records it.
        tempa->Constraints().SetMinWidth(0);
        tempa->Constraints().SetMinHeight(0);
        tempa->SetBounds(0, 0, c.width, c.height);
        ASSERT_EQ(tempa->GetWidth(), c.width);
        ASSERT_EQ(tempa->GetHeight(), c.height);
        delete tempa;

        tempa = new TempaProbe(form);
        EXPECT_EQ(tempa->GetWidth(), 113);
        EXPECT_EQ(tempa->GetHeight(), 400);
        EXPECT_EQ(tempa->PositionCount(), 100);
        EXPECT_EQ(tempa->Constraints().GetMaxWidth(), 790);
        EXPECT_TRUE(StoreConsistent(*tempa));
    }
}

TEST_F(TempaTest, OtherMessagesReachTheDefaultHandlerAndChangeNothing)
{
    std::vector<std::uint32_t> seen;
    tempa->OnDefaultMessage = [&](const TMessage& m) { seen.push_back(m.Msg); };
    const TBitmap* frame0 = tempa->Frame(0);
    const std::uint32_t due = static_cast<std::uint32_t>(tempa->TimerStrike()->NextDue());

    for (const std::uint32_t msg : {0x0000u, 0x0046u, 0x0048u, 0x0200u, 0xFFFFFFFFu}) {
        TMessage m{msg, 7, -7, 0};
        tempa->Dispatch(m);
    }
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0x0000u, 0x0046u, 0x0048u, 0x0200u, 0xFFFFFFFFu}));
    EXPECT_EQ(tempa->Frame(0), frame0);
    EXPECT_EQ(CountDrawn(), tempa->PositionCount() + 1);
    EXPECT_EQ(tempa->GetWidth(), 113);
    EXPECT_EQ(tempa->GetHeight(), 400);
    EXPECT_EQ(static_cast<std::uint32_t>(tempa->TimerStrike()->NextDue()), due);
    EXPECT_EQ(shows, 0);
}

TEST_F(TempaTest, NothingFiresAfterDestruction)
{
    int strikes = 0;
    tempa->OnTempaStrike = [&](TObject*) { ++strikes; };
    headless::RunFor(1000);
    ASSERT_EQ(strikes, 1);
    const std::size_t sounds = headless::Get().sounds.size();
    // Leave a pre-rendering continuation pending, so that the painter's timer is live too.
    WithSlowClock([&] { tempa->SetHeight(300); });
    ASSERT_TRUE(tempa->Painter()->GetTimerContinue()->IsActive());

    delete tempa;
    tempa = nullptr;
    EXPECT_FALSE(app->NextTimerDue().has_value());
    headless::RunFor(5000);
    EXPECT_EQ(strikes, 1);
    EXPECT_EQ(headless::Get().sounds.size(), sounds);
}

// Register makes the control known to a visual designer: one entry on the palette page
// "NoStandard" under the class's name, whose factory builds a working control owned by the
// owner it is given, and destroyed with that owner.
class TempaRegistration : public HeadlessTest {};

TEST_F(TempaRegistration, RegisterPutsAFactoryOfOwnedControlsOnThePalettePage)
{
    const std::size_t before = RegisteredComponents().size();
    Register();
    ASSERT_EQ(RegisteredComponents().size(), before + 1);
    const TRegisteredComponent entry = RegisteredComponents().back();
    EXPECT_EQ(entry.Page, "NoStandard");
    EXPECT_EQ(entry.ClassName, "TTempaBazVer");
    ASSERT_NE(entry.Create, nullptr);

    auto owner = std::make_unique<TComponent>(nullptr);
    TComponent* made = entry.Create(owner.get());
    const auto* tempa = dynamic_cast<TTempaBazVer*>(made);
    ASSERT_NE(tempa, nullptr);
    EXPECT_EQ(made->GetOwner(), owner.get());
    ASSERT_EQ(owner->GetComponentCount(), 1);
    EXPECT_EQ(owner->GetComponent(0), made);
    // A whole control: its frame store, its tempo and its running timers.
    EXPECT_EQ(tempa->GetWidth(), 113);
    EXPECT_EQ(tempa->GetHeight(), 400);
    EXPECT_EQ(tempa->PositionCount(), 100);
    EXPECT_EQ(tempa->GetFrequency(), 60.0f);
    EXPECT_TRUE(app->NextTimerDue().has_value());

    // The owner takes the control, and with it every timer, when it goes.
    owner.reset();
    EXPECT_FALSE(app->NextTimerDue().has_value());
}
