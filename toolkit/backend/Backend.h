#pragma once
// What the toolkit needs of the platform: the one small interface that a backend implements.
// Plain value types only; no OS header. The toolkit owns this interface and never links a
// backend: the program's entry installs one (sdl on Linux, win32 on Windows; the tests and tools
// install the headless one) before the application starts, so the dependencies run one way,
// from each backend to the toolkit. Each backend keeps all its state in one struct of its own.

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
        MouseDown,  // x, y in client pixels; button
        MouseUp,    // x, y; button
        MouseMove,  // x, y; shift holds the buttons that are down
        Resized,    // the user resized the client area to width x height
        Moved,      // the user moved the window: client's top-left on the screen in x, y
        Exposed,    // the window system lost the shown pixels: present everything again
        Close,      // the user asked to close the main window
        KeyDown,    // a key went down in the main window: key (a tk::vk... code); repeat
    };
    Kind kind = Kind::MouseMove;
    Button button = Button::Left;
    std::uint32_t shift = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // KeyDown: the key as the toolkit's virtual key code (toolkit/core/Types.h), and whether the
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

// The beat that a click track plays: see SetClickTrack.
struct ClickTrack {
    bool running = false;
    bool sound = true;
    std::uint32_t firstDueTick = 0;
    std::uint32_t intervalMs = 1000;
    std::uint32_t beatsPerBar = 1;
    std::uint32_t volume = 100;
};

// The backend: every operation the toolkit asks of the platform.
class Backend {
public:
    // Starts the backend; called once, by the application's initialisation.
    virtual void Init() = 0;
    // Ends it: closes the window, the audio device and whatever else is open.
    virtual void Shutdown() = 0;

    // The system's tick count: a monotonic millisecond counter that wraps at 2^32.
    virtual std::uint32_t TickCount() = 0;

    // The main window. `client` is the client area's rectangle on the screen.
    virtual void CreateMainWindow(const Rect& client) = 0;
    virtual void DestroyMainWindow() = 0;
    virtual void ShowMainWindow() = 0;
    virtual void SetWindowClientRect(const Rect& client) = 0;
    virtual Insets FrameInsets() = 0;
    virtual void SetCaption(std::string_view caption) = 0;
    // The application title: the text of the taskbar entry.
    virtual void SetApplicationTitle(std::string_view title) = 0;
    // A 32 x 32 icon as 0xAARRGGBB pixels, top-down.
    virtual void SetIcon(std::span<const std::uint32_t> argb, std::int32_t width, std::int32_t height) = 0;

    // Shows the client surface (0x00RRGGBB pixels, top-down, `width` pixels a row). Only the dirty
    // rectangle changed since the last present.
    virtual void Present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                         const Rect& dirty) = 0;

    // The tip: a small undecorated window beside the pointer that never takes the focus. `pixels`
    // (0x00RRGGBB, top-down, place.width a row) fill `place`, a rectangle on the screen; `text` is
    // what they say. A second call moves and repaints the one tip; HideTip hides it.
    virtual void ShowTip(std::string_view text, const std::uint32_t* pixels, const Rect& place) = 0;
    virtual void HideTip() = 0;

    // While captured, the main window receives the pointer's moves and releases wherever it is.
    virtual void CaptureMouse(bool capture) = 0;

    // Waits until an event arrives or `timeoutMs` milliseconds have passed, whichever is first, and
    // hands every pending event to sink. Returns at once when events are already pending.
    virtual void WaitEvents(std::uint32_t timeoutMs, EventSink& sink) = 0;

    // The primary screen's width in pixels; the button-face colour as 0x00RRGGBB.
    virtual std::int32_t ScreenWidth() = 0;
    virtual std::uint32_t ButtonFaceColor() = 0;

    // The standard error display: a modal message box with the application's title.
    virtual void ShowMessage(std::string_view title, std::string_view message) = 0;

    // The beat on which the sound device plays the click by itself: while `running`, the sound
    // resource `name` (type "WAVE") at firstDueTick + k x intervalMs for every k >= 0, each one that
    // falls due while `sound` is on. The toolkit tells every change at once (started or restarted,
    // stopped, the sound switched); a backend that owns a sample clock places the clicks there and
    // the GUI thread's lateness does not matter. With more than one beat a bar, the grid points 0, n,
    // 2n, ... of each start (and from the first grid point still to play after a change of n) play
    // the accented click (the resource "KLIC5A" beside "KLIC5") instead; `volume` scales the clicks,
    // in per cent.
    virtual void SetClickTrack(std::string_view name, const ClickTrack& track) = 0;

    // A request for the program's sound resource `name` (type "WAVE"), played in the background.
    // `dueTick` is the tick count at which the sound belongs (the due time of the timer tick that
    // asked for it). `onTrack`: the request is the click of the running click track's beat, which a
    // backend that plays the track itself has placed already; other backends play it now. Never
    // fails and never waits. The backends' click engines hold one sound, the click "KLIC5": the SDL
    // backend's engine plays it for that name (unless the track placed it) and nothing is played
    // there for another name; the headless backend records each request and has its engine, when it
    // has one, play that click whatever the name; the Windows backend hands every name to
    // PlaySoundA except the track's own click while its device is open.
    virtual void PlaySound(std::string_view name, std::uint32_t dueTick, bool onTrack) = 0;

    // Whether a sound device is open for the clicks now.
    virtual bool SoundOutputOpen() = 0;

    // Asks the shell to open a document. The shell's answer is not reported; nothing here reports
    // failures.
    virtual void ShellOpen(std::string_view operation, std::string_view file, std::string_view parameters,
                           std::string_view directory, int showCommand) = 0;

    // The folder that holds the running program's executable, as an absolute path without a trailing
    // separator; empty when the system cannot tell it.
    virtual std::string ProgramFolder() = 0;

    // The per-user settings store (HKEY_CURRENT_USER and its stand-ins).
    virtual tk::TSettingsStore& Settings() = 0;

    // Registers the client once the backend has started, and nullptr before it shuts down. A
    // backend whose window system never holds the GUI thread keeps nothing.
    virtual void SetLoopClient(LoopClient* client) = 0;

    // The displays: their count (at least one while the backend runs) and each one's rectangle on
    // the screen, the primary display first.
    virtual std::int32_t DisplayCount() = 0;
    virtual Rect DisplayBounds(std::int32_t index) = 0;

    // The smallest client area that the user may size the main window to, told to the window
    // system (the window manager's size hints, the minimum tracking size).
    virtual void SetWindowMinimumClientSize(std::int32_t width, std::int32_t height) = 0;

protected:
    ~Backend() = default;
};

// Installs the backend that the toolkit calls from now on; nullptr uninstalls it. Called by the
// program's entry (and the tests' and tools' entries) before the application is initialised.
void Install(Backend* backend);

// The installed backend. Calling it with none installed is a fault of the entry: it says so on
// the standard error and aborts.
Backend& Current();

}  // namespace backend
