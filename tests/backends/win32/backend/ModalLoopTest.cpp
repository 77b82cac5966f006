// The beat, the swing, the painting and the layout go on while Windows runs a modal loop of its
// own: the window moved from the keyboard or by its held title bar, sized, or its system menu
// open. The whole main window runs on the Windows backend in a real window system (Wine on a
// private X server). A message filter hook sees every message that the modal loop takes from
// the queue; it watches the pendulum from there and ends the loop as a user would (Escape, the
// button's release, closing the menu) once enough has happened, or after a generous deadline.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "app/TFormTempa.h"
#include "backends/win32/Win32Api.h"
#include "tests/backends/win32/backend/WindowPixels.h"
#include "toolkit/core/Application.h"

namespace {

// Seen from inside the modal loop: enough beats, swing steps and new pictures on the screen
// that the toolkit is plainly running; the deadline only keeps a broken build from hanging.
constexpr int Wanted = 3;
constexpr DWORD DeadlineMs = 6000;
// Keyboard sizing: the first arrow picks the edge, each further one moves it by a few pixels.
constexpr int SizeKeys = 6;

enum class TEnd : std::uint8_t { Escape, ButtonUp, CloseMenu };

struct TLoopCase {
    const char* Label;
    WPARAM Command;
    TEnd End;
    bool Sizes;
};

void PrintTo(const TLoopCase& c, std::ostream* os)
{
    *os << c.Label;
}

// What the message filter hook saw. The hook is a plain function, so it reaches this through
// the one instance of the running test.
struct TLoopWatch {
    HWND Window = nullptr;
    TLoopCase Case{};
    int Beats = 0;

    bool Inside = false;
    bool Ended = false;
    DWORD Start = 0;
    int BeatsAtStart = 0;
    std::int32_t LastPosition = -1;
    int PositionChanges = 0;
    std::uint64_t LastPicture = 0;
    int PictureChanges = 0;
    int KeysSent = 0;
    std::int32_t HeightAtStart = 0;
    // Set from the program's side to end the loop at the next message.
    bool EndNow = false;

    // Read just before the loop is ended, from inside it.
    int BeatsInside = 0;
    std::int32_t WindowClientHeight = 0;
    std::int32_t FormClientHeight = 0;
    std::int32_t PanelBottom = 0;
};

TLoopWatch* Watch = nullptr;

std::int32_t ClientHeightOf(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    return r.bottom - r.top;
}

// A hash of what the window shows now, read back from the window system.
std::uint64_t PictureOf(HWND window)
{
    int width = 0, height = 0;
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint32_t pixel : WindowPixels(window, width, height))
        hash = (hash ^ pixel) * 1099511628211ull;
    return hash;
}

bool SeenEnough(const TLoopWatch& w)
{
    return w.Beats - w.BeatsAtStart >= Wanted && w.PositionChanges >= Wanted && w.PictureChanges >= Wanted &&
           (!w.Case.Sizes || w.KeysSent > SizeKeys);
}

void EndLoop(TLoopWatch& w)
{
    w.Ended = true;
    w.BeatsInside = w.Beats - w.BeatsAtStart;
    w.WindowClientHeight = ClientHeightOf(w.Window);
    w.FormClientHeight = FormTempa->ClientHeight();
    w.PanelBottom = FormTempa->PanelButtons->GetTop() + FormTempa->PanelButtons->GetHeight();
    switch (w.Case.End) {
    case TEnd::Escape:
        PostMessageW(w.Window, WM_KEYDOWN, VK_ESCAPE, 0);
        break;
    case TEnd::ButtonUp:
        PostMessageW(w.Window, WM_LBUTTONUP, 0, 0);
        break;
    case TEnd::CloseMenu:
        EndMenu();
        break;
    }
}

void Observe(const MSG& msg)
{
    TLoopWatch& w = *Watch;
    if (w.Ended)
        return;
    const std::int32_t position = FormTempa->Tempa->Position();
    const std::uint64_t picture = PictureOf(w.Window);
    if (!w.Inside) {
        w.Inside = true;
        w.Start = GetTickCount();
        w.BeatsAtStart = w.Beats;
        w.LastPosition = position;
        w.LastPicture = picture;
        w.HeightAtStart = ClientHeightOf(w.Window);
    }
    w.PositionChanges += position != w.LastPosition;
    w.PictureChanges += picture != w.LastPicture;
    w.LastPosition = position;
    w.LastPicture = picture;
    // The test's own timer paces the keys, so that the loop takes each one on its own.
    if (w.Case.Sizes && msg.message == WM_TIMER && msg.hwnd == nullptr && w.KeysSent <= SizeKeys) {
        PostMessageW(w.Window, WM_KEYDOWN, VK_DOWN, 0);
        ++w.KeysSent;
        return;
    }
    if (w.EndNow || SeenEnough(w) || GetTickCount() - w.Start > DeadlineMs)
        EndLoop(w);
}

LRESULT CALLBACK MessageFilter(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0 && Watch && Watch->Window)
        Observe(*reinterpret_cast<const MSG*>(lParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Keeps messages coming through the modal loop, so that the hook runs even when nothing else does.
void CALLBACK Heartbeat(HWND, UINT, UINT_PTR, DWORD) {}

class Win32ModalLoopTest : public testing::Test {
protected:
    // Shows the main window, beating fast and silent, and starts watching for `c`'s loop.
    void Open(const TLoopCase& c)
    {
        // A size drag shows the window's contents as it goes, as Windows does by default.
        SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
        app = std::make_unique<tk::TApplication>();
        app->Initialize();
        app->CreateForm(FormTempa);
        FormTempa->Tempa->SetSoundOfImpact(false);
        FormTempa->Tempa->SetFrequency(300.0f);
        FormTempa->Tempa->SetRunTempa(true);
        FormTempa->Tempa->OnTempaStrike = [this](tk::TObject*) { ++watch.Beats; };
        FormTempa->Show();
        watch.Window = FindWindowW(L"MetronomeMainWindow", nullptr);
        watch.Case = c;
        Watch = &watch;
        hook = SetWindowsHookExW(WH_MSGFILTER, MessageFilter, nullptr, GetCurrentThreadId());
        heartbeat = SetTimer(nullptr, 0, 50, Heartbeat);
    }

    void TearDown() override
    {
        if (heartbeat)
            KillTimer(nullptr, heartbeat);
        if (hook)
            UnhookWindowsHookEx(hook);
        Watch = nullptr;
        app.reset();
        FormTempa = nullptr;
    }

    // Opens the loop as the window system would be asked to, and runs the program's event loop
    // until the hook has ended it.
    void RunLoop()
    {
        LPARAM where = 0;
        if (watch.Case.End == TEnd::ButtonUp) {
            // A press on the middle of the title bar, held.
            RECT r{};
            GetWindowRect(watch.Window, &r);
            where = MAKELPARAM((r.left + r.right) / 2, r.top + GetSystemMetrics(SM_CYCAPTION) / 2);
        } else if (watch.Case.End == TEnd::CloseMenu) {
            where = ' ';
        }
        PostMessageW(watch.Window, WM_SYSCOMMAND, watch.Case.Command, where);
        const DWORD start = GetTickCount();
        while (!watch.Ended && GetTickCount() - start < 2 * DeadlineMs)
            app->HandleMessage(20);
    }

    // Runs the program's event loop for a while.
    void RunFor(DWORD ms)
    {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < ms)
            app->HandleMessage(20);
    }

    std::unique_ptr<tk::TApplication> app;
    TLoopWatch watch;
    HHOOK hook = nullptr;
    UINT_PTR heartbeat = 0;
};

class Win32ModalLoop : public Win32ModalLoopTest, public testing::WithParamInterface<TLoopCase> {
protected:
    void SetUp() override { Open(GetParam()); }
};

TEST_P(Win32ModalLoop, TheBeatSwingAndPaintingGoOnInsideIt)
{
    ASSERT_NE(watch.Window, nullptr);
    ASSERT_NE(hook, nullptr);
    RunFor(300);
    RunLoop();
    RunFor(100);

    const TLoopCase& c = GetParam();

    ASSERT_TRUE(watch.Inside) << "the modal loop never ran";
    ASSERT_TRUE(watch.Ended);
    EXPECT_GE(watch.BeatsInside, Wanted) << "beats inside the loop";
    EXPECT_GE(watch.PositionChanges, Wanted) << "swing steps inside the loop";
    EXPECT_GE(watch.PictureChanges, Wanted) << "new pictures on the screen inside the loop";
    if (c.Sizes) {
        EXPECT_NE(watch.WindowClientHeight, watch.HeightAtStart) << "the keys did not size the window";
        EXPECT_EQ(watch.FormClientHeight, watch.WindowClientHeight) << "the form did not follow the drag";
        EXPECT_EQ(watch.PanelBottom, watch.WindowClientHeight)
            << "the buttons did not stay at the bottom during the drag";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loops, Win32ModalLoop,
    testing::Values(TLoopCase{"MoveFromTheKeyboard", SC_MOVE, TEnd::Escape, false},
                    TLoopCase{"TitleBarHeld", SC_MOVE | HTCAPTION, TEnd::ButtonUp, false},
                    TLoopCase{"SizeFromTheKeyboard", SC_SIZE, TEnd::Escape, true},
                    TLoopCase{"SystemMenu", SC_KEYMENU, TEnd::CloseMenu, false}),
    [](const testing::TestParamInfo<TLoopCase>& testInfo) { return std::string(testInfo.param.Label); });

// An error raised by a beat inside the loop may not pass through the frames of Windows: the loop
// goes on until the user ends it, the error comes out of the program's event loop after that, and
// the beat goes on in the next turns.
TEST_F(Win32ModalLoopTest, AnErrorInsideComesOutOfTheEventLoopOnceItHasEnded)
{
    Open(TLoopCase{"MoveFromTheKeyboard", SC_MOVE, TEnd::Escape, false});
    ASSERT_NE(watch.Window, nullptr);
    bool thrown = false;
    FormTempa->Tempa->OnTempaStrike = [&](tk::TObject*) {
        ++watch.Beats;
        if (watch.Inside && !thrown) {
            thrown = true;
            watch.EndNow = true;
            throw tk::Exception("beat failed");
        }
    };
    RunFor(300);

    bool caught = false;
    try {
        RunLoop();
    } catch (const tk::Exception& e) {
        caught = true;
        EXPECT_EQ(e.Message(), "beat failed");
        EXPECT_TRUE(watch.Ended) << "the error came out before the loop had ended";
    }
    EXPECT_TRUE(caught) << "the error was lost";

    const int beats = watch.Beats;
    RunFor(700);
    EXPECT_GT(watch.Beats, beats) << "the beat stopped after the error";
}

}  // namespace

#endif  // _WIN32
