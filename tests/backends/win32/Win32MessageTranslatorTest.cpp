// The main window's messages as the toolkit's events: buttons, shift state, signed coordinates,
// and the sizes and places of a minimized window, which the form must not take.
#ifdef _WIN32

#include "backends/win32/Win32MessageTranslator.h"
#include "toolkit/core/Types.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tk::TWin32MessageTranslator;
using Kind = backend::Event::Kind;
using backend::Button;

// Builds an lParam as the window system lays it out for mouse, size and move messages: x or width
// in the low word, y or height in the high word. Masking to 16 bits keeps a negative value out of
// the other half: Pack(-5, -300) gives 0xFED4FFFB, whose words read as signed numbers are -5 and
// -300 again.
LPARAM Pack(int low, int high)
{
    // The high word is made unsigned before the shift, since 0xFFFF shifted left by 16 does not
    // fit a signed int.
    return static_cast<LPARAM>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(low & 0xFFFF));
}

// One message with the event it must become. Keys is the wParam: the MK_ flags of the buttons and
// keys held when the message was sent.
struct TMouseCase {
    const char* Label;
    UINT Message;
    WPARAM Keys;
    int X, Y;
    Kind ExpectedKind;
    Button ExpectedButton;
    std::uint32_t ExpectedShift;
};

class Win32MouseMessage : public testing::TestWithParam<TMouseCase> {};

TEST_P(Win32MouseMessage, BecomesTheToolkitsMouseEvent)
{
    const TMouseCase& c = GetParam();
    backend::Event e;
    // ASSERT ends the case on a refusal, as the fields of e would then say nothing about the
    // message.
    ASSERT_TRUE(TWin32MessageTranslator::Translate(c.Message, c.Keys, Pack(c.X, c.Y), false, e));
    EXPECT_EQ(e.kind, c.ExpectedKind);
    // A move has no button of its own. Button::Left in the move rows only fills the field; the
    // buttons held during a move are checked through shift.
    if (c.ExpectedKind != Kind::MouseMove) {
        EXPECT_EQ(e.button, c.ExpectedButton);
    }
    EXPECT_EQ(e.x, c.X);
    EXPECT_EQ(e.y, c.Y);
    EXPECT_EQ(e.shift, c.ExpectedShift);
}

// Short names for the translator's shift bits, so that a row can join them, as in R | S.
constexpr std::uint32_t L = TWin32MessageTranslator::LeftButton;
constexpr std::uint32_t R = TWin32MessageTranslator::RightButton;
constexpr std::uint32_t M = TWin32MessageTranslator::MiddleButton;
constexpr std::uint32_t S = TWin32MessageTranslator::ShiftKey;
constexpr std::uint32_t C = TWin32MessageTranslator::CtrlKey;

// The changed button comes from the message and the held ones from the wParam. RightUpWithLeftHeld
// shows both: button is Right, while shift is L alone. UpAtTheCoordinateLimits packs the two ends
// of a signed 16-bit word, 0x8000 and 0x7FFF.
INSTANTIATE_TEST_SUITE_P(
    Cases, Win32MouseMessage,
    testing::Values(
        TMouseCase{"LeftDown", WM_LBUTTONDOWN, MK_LBUTTON, 10, 20, Kind::MouseDown, Button::Left, L},
        TMouseCase{"RightDownWithShift", WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, 0, 0, Kind::MouseDown,
                   Button::Right, R | S},
        TMouseCase{"MiddleDownWithCtrl", WM_MBUTTONDOWN, MK_MBUTTON | MK_CONTROL, 5, 6, Kind::MouseDown,
                   Button::Middle, M | C},
        TMouseCase{"LeftUp", WM_LBUTTONUP, 0, 30, 40, Kind::MouseUp, Button::Left, 0},
        TMouseCase{"RightUpWithLeftHeld", WM_RBUTTONUP, MK_LBUTTON, 1, 2, Kind::MouseUp, Button::Right, L},
        TMouseCase{"MiddleUp", WM_MBUTTONUP, 0, 3, 4, Kind::MouseUp, Button::Middle, 0},
        // With the mouse captured, the pointer may be left of or above the window.
        TMouseCase{"CapturedMoveAboveAndLeft", WM_MOUSEMOVE, MK_LBUTTON, -5, -300, Kind::MouseMove,
                   Button::Left, L},
        TMouseCase{"UpAtTheCoordinateLimits", WM_LBUTTONUP, 0, -32768, 32767, Kind::MouseUp, Button::Left, 0},
        TMouseCase{"MoveWithAllButtons", WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON | MK_MBUTTON, 800, 600,
                   Kind::MouseMove, Button::Left, L | R | M}),
    [](const testing::TestParamInfo<TMouseCase>& testInfo) { return std::string(testInfo.param.Label); });

TEST(Win32MessageTranslator, SizesAndPlacesOfTheWindow)
{
    // One event serves all the calls, so each Translate has to overwrite the fields that are
    // checked after it.
    backend::Event e;
    ASSERT_TRUE(TWin32MessageTranslator::Translate(WM_SIZE, SIZE_RESTORED, Pack(126, 433), false, e));
    EXPECT_EQ(e.kind, Kind::Resized);
    EXPECT_EQ(e.width, 126);
    EXPECT_EQ(e.height, 433);
    // 40000 is 0x9C40, with the top bit of the word set; read as a signed word it would be -25536.
    ASSERT_TRUE(TWin32MessageTranslator::Translate(WM_SIZE, SIZE_MAXIMIZED, Pack(40000, 1000), false, e));
    EXPECT_EQ(e.width, 40000) << "sizes are unsigned";
    // Places are signed where sizes are not: -20 travels as 0xFFEC, which would be 65516 if read
    // as unsigned.
    ASSERT_TRUE(TWin32MessageTranslator::Translate(WM_MOVE, 0, Pack(-20, 106), false, e));
    EXPECT_EQ(e.kind, Kind::Moved);
    EXPECT_EQ(e.x, -20) << "a window may stand partly off the screen";
    EXPECT_EQ(e.y, 106);
    ASSERT_TRUE(TWin32MessageTranslator::Translate(WM_CLOSE, 0, 0, false, e));
    EXPECT_EQ(e.kind, Kind::Close);
}

TEST(Win32MessageTranslator, MinimizedWindowKeepsTheFormsBounds)
{
    backend::Event e;
    // Either sign of a minimized window is enough: here SIZE_MINIMIZED in the wParam with the flag
    // false, in the next call the flag alone, although the wParam says restored.
    EXPECT_FALSE(TWin32MessageTranslator::Translate(WM_SIZE, SIZE_MINIMIZED, Pack(0, 0), false, e));
    EXPECT_FALSE(TWin32MessageTranslator::Translate(WM_SIZE, SIZE_RESTORED, Pack(0, 0), true, e));
    // Windows parks a minimized window at -32000, -32000; taken as a move, that would become the
    // form's place.
    EXPECT_FALSE(TWin32MessageTranslator::Translate(WM_MOVE, 0, Pack(-32000, -32000), true, e));
    // A message without an event of its own is refused too, whatever the window's state.
    EXPECT_FALSE(TWin32MessageTranslator::Translate(WM_PAINT, 0, 0, false, e));
}

TEST(Win32MessageTranslator, KeysGoingDownBecomeKeyEventsWithTheirRepeat)
{
    struct KeyCase {
        WPARAM virtualKey;
        LPARAM lParam;
        std::uint16_t key;
        bool repeat;
    };
    // lParam: the repeat count in bits 0-15, the scan code in 16-23, bit 30 the key's state
    // before the message.
    const KeyCase cases[] = {
        {VK_SPACE, 0x00390001, tk::vkSpace, false},
        {VK_PRIOR, 0x01490001, tk::vkPrior, false},
        {VK_NEXT, 0x01510001, tk::vkNext, false},
        {VK_UP, 0x01480001, tk::vkUp, false},
        {VK_DOWN, 0x41500001, tk::vkDown, true},
        {VK_F1, 0x003B0001, tk::vkF1, false},
        {'T', 0x40140001, 'T', true},
    };
    for (const KeyCase& c : cases) {
        // Names the virtual key in a failure, as the rows of this loop have no labels.
        SCOPED_TRACE(c.virtualKey);
        backend::Event e;
        ASSERT_TRUE(TWin32MessageTranslator::Translate(WM_KEYDOWN, c.virtualKey, c.lParam, false, e));
        EXPECT_EQ(e.kind, Kind::KeyDown);
        EXPECT_EQ(e.key, c.key);
        EXPECT_EQ(e.repeat, c.repeat);
    }
    // Releases, characters and the system keys (Alt, F10) are the window system's.
    backend::Event e;
    // A release has bits 30 and 31 set, hence the unsigned literal and the cast.
    EXPECT_FALSE(
        TWin32MessageTranslator::Translate(WM_KEYUP, VK_UP, static_cast<LPARAM>(0xC1480001u), false, e));
    EXPECT_FALSE(TWin32MessageTranslator::Translate(WM_CHAR, 't', 0x00140001, false, e));
    EXPECT_FALSE(TWin32MessageTranslator::Translate(WM_SYSKEYDOWN, VK_F10, 0x00440001, false, e));
}

}  // namespace

#endif  // _WIN32
