#pragma once
// The one small interface that a native backend implements. Plain value types only; no OS
// header. Exactly one backend is linked into a program: sdl on Linux, win32 on Windows, headless
// in the tests. Each keeps all its state in one struct of its own.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tk {
class TSettingsStore;
}

namespace backend {

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The frame the window system adds around the client area: the form's bounds are its outer
// frame, the client area is what is left inside these.
struct Insets {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

enum class Button : std::uint8_t { Left, Right, Middle };

struct Event {
    enum class Kind : std::uint8_t {
        MouseDown,   // x, y in client pixels; button
        MouseUp,     // x, y; button
        MouseMove,   // x, y; shift holds the buttons that are down
        Resized,     // the user resized the client area to width x height
        Moved,       // the user moved the window: client's top-left on the screen in x, y
        Exposed,     // the window system lost the shown pixels: present everything again
        Close,       // the user asked to close the main window
        KeyDown,     // a key went down in the main window: key (a tk::vk... code); repeat
    };
    Kind kind = Kind::MouseMove;
    Button button = Button::Left;
    std::uint32_t shift = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // KeyDown: the key as the toolkit's virtual key code (platform/Types.h), and whether the
    // key was already down, so that this is the keyboard's repeat of a held key.
    std::uint16_t key = 0;
    bool repeat = false;
};

// Receives the events that WaitEvents collects, on the GUI thread.
class EventSink {
public:
    virtual void HandleEvent(const Event& event) = 0;

protected:
    ~EventSink() = default;
};

// Starts the backend; called once, by the application's initialisation.
void Init();
// Ends it: closes the window, the audio device and whatever else is open.
void Shutdown();

// The system's tick count: a monotonic millisecond counter that wraps at 2^32.
std::uint32_t TickCount();

// The main window. `client` is the client area's rectangle on the screen.
void CreateMainWindow(const Rect& client);
void DestroyMainWindow();
void ShowMainWindow();
void SetWindowClientRect(const Rect& client);
Insets FrameInsets();
void SetCaption(std::string_view caption);
// The application title: the text of the taskbar entry.
void SetApplicationTitle(std::string_view title);
// A 32 x 32 icon as 0xAARRGGBB pixels, top-down.
void SetIcon(std::span<const std::uint32_t> argb, std::int32_t width, std::int32_t height);

// Shows the client surface (0x00RRGGBB pixels, top-down, `width` pixels a row). Only the dirty
// rectangle changed since the last present.
void Present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height, const Rect& dirty);

// The tip: a small undecorated window beside the pointer that never takes the focus. `pixels`
// (0x00RRGGBB, top-down, place.width a row) fill `place`, a rectangle on the screen; `text` is
// what they say. A second call moves and repaints the one tip; HideTip hides it.
void ShowTip(std::string_view text, const std::uint32_t* pixels, const Rect& place);
void HideTip();

// While captured, the main window receives the pointer's moves and releases wherever it is.
void CaptureMouse(bool capture);

// Waits until an event arrives or `timeoutMs` milliseconds have passed, whichever is first, and
// hands every pending event to sink. Returns at once when events are already pending.
void WaitEvents(std::uint32_t timeoutMs, EventSink& sink);

// The primary screen's width in pixels; the button-face colour as 0x00RRGGBB.
std::int32_t ScreenWidth();
std::uint32_t ButtonFaceColor();

// The standard error display: a modal message box with the application's title.
void ShowMessage(std::string_view title, std::string_view message);

// The beat on which the sound device plays the click by itself: while `running`, the sound
// resource `name` (type "WAVE") at firstDueTick + k x intervalMs for every k >= 0, each one that
// falls due while `sound` is on. The toolkit tells every change at once (started or restarted,
// stopped, the sound switched); a backend that owns a sample clock places the clicks there and
// the GUI thread's lateness does not matter. With more than one beat a bar, the grid points 0, n,
// 2n, ... of each start (and from the first grid point still to play after a change of n) play
// the accented click (the resource "KLIC5A" beside "KLIC5") instead; `volume` scales the clicks,
// in per cent.
struct ClickTrack {
    bool running = false;
    bool sound = true;
    std::uint32_t firstDueTick = 0;
    std::uint32_t intervalMs = 1000;
    std::uint32_t beatsPerBar = 1;
    std::uint32_t volume = 100;
};
void SetClickTrack(std::string_view name, const ClickTrack& track);

// Plays the program's sound resource `name` (type "WAVE") in the background. `dueTick` is the
// tick count at which the sound belongs (the due time of the timer tick that asked for it).
// `onTrack`: the request is the click of the running click track's beat, which a backend that
// plays the track itself has placed already; other backends play it now. Never fails and never
// waits.
void PlaySound(std::string_view name, std::uint32_t dueTick, bool onTrack);

// Whether a sound device is open for the clicks now.
bool SoundOutputOpen();

// Asks the shell to open a document. The result is the shell's; nothing here reports failures.
void ShellOpen(std::string_view operation, std::string_view file, std::string_view parameters,
               std::string_view directory, int showCommand);

// The folder that holds the running program's executable, as an absolute path without a trailing
// separator; empty when the system cannot tell it.
std::string ProgramFolder();

// The per-user settings store (HKEY_CURRENT_USER and its stand-ins).
tk::TSettingsStore& Settings();

// The event loop's own work, for the time the window system holds the GUI thread in a modal loop
// of its own (on Windows while the user moves or sizes the window, holds its title bar or has its
// system menu open): the backend hands the events over and runs the due timers and the painting
// through it from inside that loop, where WaitEvents cannot return.
class LoopClient : public EventSink {
public:
    // Fires the due timers and paints what changed. Returns the milliseconds until the next
    // timer is due, or NoTimerDue when none runs.
    virtual std::uint32_t RunDue() = 0;
    static constexpr std::uint32_t NoTimerDue = 0xFFFFFFFFu;

protected:
    ~LoopClient() = default;
};

// Registers the client once the backend has started, and nullptr before it shuts down. A
// backend whose window system never holds the GUI thread keeps nothing.
void SetLoopClient(LoopClient* client);

}  // namespace backend

namespace backend {

// The displays: their count (at least one while the backend runs) and each one's rectangle on
// the screen, the primary display first.
std::int32_t DisplayCount();
Rect DisplayBounds(std::int32_t index);

// The smallest client area that the user may size the main window to, told to the window
// system (the window manager's size hints, the minimum tracking size).
void SetWindowMinimumClientSize(std::int32_t width, std::int32_t height);

}  // namespace backend
