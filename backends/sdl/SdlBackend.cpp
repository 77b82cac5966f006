// The SDL2 backend: Linux and other SDL2 systems.
//
// Implements: the main window (caption as the window title; on X11 the application title as the
// window's icon name, which taskbars show), presenting the client surface through the window
// surface, mouse input with capture, the keys the toolkit names (Space, Page Up and Down, the
// arrows, F1, letters and digits), waiting for events with a timeout, the monotonic clock, the
// screen width, the error display as a message box, the click (its track and single clicks)
// through SDL2 audio and the click engine, help through
// xdg-open started without a shell, the program's folder as SDL finds it, the tip as SDL's
// tooltip window (override-redirect on X11: no frame, no focus), and the settings as files
// under $XDG_CONFIG_HOME.
// The form's frame is the one the window manager says it adds (_NET_FRAME_EXTENTS, asked for
// before the window is mapped), or the classic default where no manager runs. The ending signals
// (SIGTERM, SIGINT, SIGHUP) arrive as close requests. Without a display that shows windows, Init
// fails instead of running on SDL's off-screen drivers.
// Does not implement: the system's button-face colour (classic silver is used); the keypad's
// keys and keys without a toolkit code; the frame of a
// window manager that does not answer requests for frame extents (the classic one is assumed,
// and the client area is moved once after mapping to where the form asked for it).
// High-DPI screens (X11 only): the scale is GDK_SCALE when set, else the X resource Xft.dpi over 96,
// rounded down; at 2 or more every pixel of the client surface and the tip shows as a block of
// scale x scale, and the pointer, the window's place and size, the displays and the frame map
// back to the program's pixels (toolkit/backend/DisplayScale.h). The window manager is asked to
// size the window in whole steps of the scale; a native size that is none anyway shows the
// button face in its rest. Other video drivers (Wayland) are scaled by their compositor.

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/posix/FileSettingsStore.h"
#include "backends/sdl/SdlAudio.h"
#include "toolkit/backend/Backend.h"
#include "toolkit/backend/DisplayScale.h"
#include "toolkit/core/Exception.h"
#include "toolkit/core/Types.h"
#include "toolkit/resources/Resources.h"

extern char** environ;

namespace {

struct SdlState {
    bool initialised = false;
    SDL_Window* window = nullptr;
    // The tip's window, made at its first showing; its own copy of the pixels.
    SDL_Window* tip = nullptr;
    std::vector<std::uint32_t> tipPixels;
    std::string caption;
    std::string applicationTitle;
    std::vector<pid_t> children;  // help viewers still to be reaped
    std::unique_ptr<tk::TFileSettingsStore> settings;
    tk::TSdlAudio audio;
    std::vector<std::uint32_t> iconPixels;
    // The frame that the window manager adds, asked for once; empty while not yet asked.
    std::optional<backend::Insets> frame;
    // Whether a window manager put that frame around the window (else the classic default is
    // only assumed, and the client area goes exactly where the form asks).
    bool managedFrame = false;
    // Where the form asked for the client area, for the check after the window is mapped; native.
    backend::Rect requestedClient;
    // The high-DPI scale, fixed at Init; the frame above and requestedClient are native pixels.
    backend::DisplayScale scale;
    // The window's pixels, for a window surface of another pixel layout, at a scale above 1.
    std::vector<std::uint32_t> scaledPixels;
    // The clock: SDL's performance counter at start-up and its frequency, fixed before the audio
    // thread starts reading the clock too.
    Uint64 counterStart = 0;
    Uint64 counterFrequency = 1;
    // The handlers of the ending signals before Init, put back by Shutdown.
    struct sigaction previousHandlers[3] = {};
    bool handlersInstalled = false;
};

SdlState& State()
{
    static SdlState s;
    return s;
}

// The signals by which a session or a user ends the program. Each asks the window to close, as
// the window manager's close button does, so that remembered settings are written.
constexpr int EndingSignals[3] = {SIGTERM, SIGINT, SIGHUP};

// Set by the signal handler, read by the event wait on the GUI thread.
volatile std::sig_atomic_t EndRequested = 0;

void OnEndingSignal(int)
{
    EndRequested = 1;
}

void InstallEndingSignals()
{
    auto& s = State();
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    // A second signal of the same kind, while the first one's close is under way, ends the
    // program at once, as it would without the handler.
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    // A signal that the starter chose to ignore (nohup, a shell without job control) stays
    // ignored, as in every other program.
    for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
        sigaction(EndingSignals[i], nullptr, &s.previousHandlers[i]);
        if (s.previousHandlers[i].sa_handler != SIG_IGN)
            sigaction(EndingSignals[i], &action, nullptr);
    }
    s.handlersInstalled = true;
}

void RestoreEndingSignals()
{
    auto& s = State();
    if (!s.handlersInstalled)
        return;
    for (std::size_t i = 0; i < std::size(EndingSignals); ++i)
        sigaction(EndingSignals[i], &s.previousHandlers[i], nullptr);
    s.handlersInstalled = false;
}

// SDL falls back on drivers that show nothing (off-screen, dummy) when no display answers; the
// program would then click on unseen. Those are taken only when asked for by name.
bool ShowsOnAScreen(const char* driver)
{
    return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

std::string DisplayNotReached()
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string why;
    if ((!display || !*display) && (!wayland || !*wayland))
        why = "DISPLAY is not set";
    else if (display && *display)
        why = std::string("DISPLAY ") + display + " does not answer";
    else
        why = std::string("WAYLAND_DISPLAY ") + wayland + " does not answer";
    return "Cannot reach a display (" + why + ")";
}

void ReapChildren()
{
    auto& kids = State().children;
    for (auto it = kids.begin(); it != kids.end();) {
        int status = 0;
        const pid_t r = waitpid(*it, &status, WNOHANG);
        if (r == *it || (r < 0 && errno == ECHILD))
            it = kids.erase(it);
        else
            ++it;
    }
}

void ApplyIconName()
{
    auto& s = State();
    if (!s.window)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(s.window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    const Window w = info.info.x11.window;
    XSetIconName(display, w, s.applicationTitle.c_str());
    const Atom netName = XInternAtom(display, "_NET_WM_ICON_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, w, netName, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(s.applicationTitle.data()),
                    static_cast<int>(s.applicationTitle.size()));
    XFlush(display);
}

// The classic default frame of a sizeable window: a 4-pixel border and a title bar. Used where no
// window manager says what it adds (plain X servers, window managers that do not answer).
constexpr backend::Insets ClassicFrame{4, 23, 4, 4};

// Reads a window's _NET_FRAME_EXTENTS (left, right, top, bottom), if it has them.
std::optional<backend::Insets> ReadFrameExtents(Display* display, Window window, Atom extents)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<backend::Insets> result;
    if (XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 4) {
        const auto* v = reinterpret_cast<const long*>(data);
        result = backend::Insets{static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[2]),
                                 static_cast<std::int32_t>(v[1]), static_cast<std::int32_t>(v[3])};
    }
    if (data)
        XFree(data);
    return result;
}

// Whether a window manager that follows the extended window manager hints runs, and says that
// it answers requests for frame extents.
bool ManagerAnswersFrameRequests(Display* display, Atom request)
{
    const Window root = DefaultRootWindow(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    bool running = XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                      &after, &data) == Success &&
                   type == XA_WINDOW && count == 1;
    if (data)
        XFree(data);
    if (!running)
        return false;
    data = nullptr;
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    bool answers = false;
    if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        answers = std::find(atoms, atoms + count, request) != atoms + count;
    }
    if (data)
        XFree(data);
    return answers;
}

// Asks the window manager, before any window of ours is mapped, what frame it would put around a
// window: a window that is never mapped carries the request (_NET_REQUEST_FRAME_EXTENTS), and the
// manager answers by setting its _NET_FRAME_EXTENTS. Empty when no manager runs or none answers
// within half a second. SDL's connection to the display is reachable only through a window of its
// own, so the question goes through a short connection of its own.
std::optional<backend::Insets> AskFrameExtents()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return std::nullopt;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    std::optional<backend::Insets> result;
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    if (ManagerAnswersFrameRequests(display, request)) {
        const Window root = DefaultRootWindow(display);
        const Window probe = XCreateSimpleWindow(display, root, 0, 0, 134, 460, 0, 0, 0);
        XSelectInput(display, probe, PropertyChangeMask);
        XEvent ask{};
        ask.xclient.type = ClientMessage;
        ask.xclient.window = probe;
        ask.xclient.message_type = request;
        ask.xclient.format = 32;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ask);
        XFlush(display);
        const Uint64 deadline = SDL_GetTicks64() + 500;
        while (!result) {
            while (!result && XPending(display) > 0) {
                XEvent e;
                XNextEvent(display, &e);
                if (e.type == PropertyNotify && e.xproperty.window == probe && e.xproperty.atom == extents)
                    result = ReadFrameExtents(display, probe, extents);
            }
            const Uint64 now = SDL_GetTicks64();
            if (result || now >= deadline)
                break;
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(deadline - now));
        }
        XDestroyWindow(display, probe);
    }
    XCloseDisplay(display);
    return result;
}

// The scale the desktop asks for on X11: GDK_SCALE, else Xft.dpi from the resource database that
// xrdb loads (read through a short connection of its own: SDL's is reachable only through a
// window). Other drivers scale by themselves: 1.
std::int32_t DesktopScale()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return 1;
    const char* gdkScale = std::getenv("GDK_SCALE");
    if (backend::GdkScale(gdkScale))
        return backend::ChooseScale(gdkScale, std::nullopt);
    std::optional<double> dpi;
    if (Display* display = XOpenDisplay(nullptr)) {
        if (const char* resources = XResourceManagerString(display))
            dpi = backend::XftDpi(resources);
        XCloseDisplay(display);
    }
    return backend::ChooseScale(nullptr, dpi);
}

// The main window's X11 connection and window, when it has them.
bool X11Window(Display*& display, Window& window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!State().window || !SDL_GetWindowWMInfo(State().window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    window = info.info.x11.window;
    return true;
}

// After the window manager mapped the window: if the client area did not land where the form
// asked (a manager whose frame differs from the one it announced, or one that places windows
// by its own rule), it is moved there once. SDL moves a managed window by the frame it has read.
void PlaceMappedClient()
{
    auto& s = State();
    Display* display = nullptr;
    Window window = 0;
    if (!X11Window(display, window))
        return;
    XSync(display, False);
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return;
    if (x != s.requestedClient.left || y != s.requestedClient.top)
        SDL_SetWindowPosition(s.window, s.requestedClient.left, s.requestedClient.top);
}

// At a scale above 1, asks the window manager to size the window in whole steps of the scale
// (WM_NORMAL_HINTS' resize increments, kept beside what SDL sets there).
void ApplyResizeIncrements()
{
    auto& s = State();
    Display* display = nullptr;
    Window window = 0;
    if (s.scale.IsIdentity() || !X11Window(display, window))
        return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return;
    long supplied = 0;
    if (!XGetWMNormalHints(display, window, hints, &supplied))
        hints->flags = 0;
    hints->width_inc = s.scale.Factor();
    hints->height_inc = s.scale.Factor();
    hints->flags |= PResizeInc;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    XFlush(display);
}

}  // namespace

namespace backend {

namespace {

// The button face of the classic desktop scheme, which the SDL desktop has no colour of its own for.
constexpr std::uint32_t ClassicButtonFace = 0xC0C0C0;

// The backend this file implements.
class SdlBackend final : public Backend {
public:
    void Init() override;
    void Shutdown() override;
    std::uint32_t TickCount() override;
    void CreateMainWindow(const Rect& client) override;
    void DestroyMainWindow() override;
    void ShowMainWindow() override;
    void SetWindowClientRect(const Rect& client) override;
    Insets FrameInsets() override;
    void SetCaption(std::string_view caption) override;
    void SetApplicationTitle(std::string_view title) override;
    void SetIcon(std::span<const std::uint32_t> argb, std::int32_t width, std::int32_t height) override;
    void Present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                 const Rect& dirty) override;
    void ShowTip(std::string_view text, const std::uint32_t* pixels, const Rect& place) override;
    void HideTip() override;
    void CaptureMouse(bool capture) override;
    void WaitEvents(std::uint32_t timeoutMs, EventSink& sink) override;
    std::int32_t ScreenWidth() override;
    std::uint32_t ButtonFaceColor() override;
    void ShowMessage(std::string_view title, std::string_view message) override;
    void SetClickTrack(std::string_view name, const ClickTrack& track) override;
    void PlaySound(std::string_view name, std::uint32_t dueTick, bool onTrack) override;
    bool SoundOutputOpen() override;
    void ShellOpen(std::string_view operation, std::string_view file, std::string_view parameters,
                   std::string_view directory, int showCommand) override;
    std::string ProgramFolder() override;
    tk::TSettingsStore& Settings() override;
    void SetLoopClient(LoopClient* client) override;
    std::int32_t DisplayCount() override;
    Rect DisplayBounds(std::int32_t index) override;
    void SetWindowMinimumClientSize(std::int32_t width, std::int32_t height) override;
};

}  // namespace

void SdlBackend::Init()
{
    auto& s = State();
    if (s.initialised)
        return;
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The client surface goes to the window through the window system's own shared-memory
    // images; an OpenGL renderer behind the window surface would cost a software rasteriser's
    // start-up and threads for nothing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The ending signals are the backend's own: they become close requests (WaitEvents).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The program reads keys, never text, yet SDL opens X's input method, which parses the
    // locale's whole compose table (thousands of lines: a fifth of the time to the first window)
    // unless a file of the user's own is named. An empty one is named while SDL starts and taken
    // back afterwards, so that the programs that help starts see the user's environment.
    const bool composeFileSet = std::getenv("XCOMPOSEFILE") != nullptr;
    if (!composeFileSet)
        setenv("XCOMPOSEFILE", "/dev/null", 1);
    const int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    if (!composeFileSet)
        unsetenv("XCOMPOSEFILE");
    if (started != 0)
        throw tk::Exception(DisplayNotReached() + ": " + SDL_GetError());
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((!asked || !*asked) && !ShowsOnAScreen(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        throw tk::Exception(DisplayNotReached());
    }
    s.initialised = true;
    EndRequested = 0;
    InstallEndingSignals();
    s.scale = DisplayScale(DesktopScale());
    s.counterStart = SDL_GetPerformanceCounter();
    s.counterFrequency = SDL_GetPerformanceFrequency();
    // The device opens at the event loop's first turn, after the window has shown its first
    // picture. No audio device means silence and a retry, never a failure of the beat.
    if (const auto klic = tk::FindResource("KLIC5", "WAVE"))
        s.audio.Load(*klic, tk::FindResource("KLIC5A", "WAVE").value_or(std::span<const std::uint8_t>{}),
                     s.counterStart);
}

void SdlBackend::Shutdown()
{
    auto& s = State();
    if (!s.initialised)
        return;
    s.audio.Close();
    DestroyMainWindow();
    ReapChildren();
    SDL_Quit();
    RestoreEndingSignals();
    s.frame.reset();
    s.managedFrame = false;
    s.scale = DisplayScale();
    s.scaledPixels = {};
    s.initialised = false;
}

std::uint32_t SdlBackend::TickCount()
{
    // Whole milliseconds rounded down from the performance counter, the clock that the audio
    // callback reads to a fraction of a millisecond: both must agree to place clicks exactly.
    // Safe on the audio thread: it reads only values fixed at start-up.
    const auto& s = State();
    const Uint64 elapsed = SDL_GetPerformanceCounter() - s.counterStart;
    const Uint64 seconds = elapsed / s.counterFrequency;
    const Uint64 rest = elapsed % s.counterFrequency;
    return static_cast<std::uint32_t>(seconds * 1000 + rest * 1000 / s.counterFrequency);
}

void SdlBackend::CreateMainWindow(const Rect& client)
{
    auto& s = State();
    if (s.window)
        return;
    // A window manager places the outer corner of its frame where a new window asks to be (the
    // default gravity), so the client area lands one frame further in: the window asks for the
    // frame's corner. Without a manager the window is where it asks.
    FrameInsets();
    const Rect native = s.scale.ToNative(client);
    const Insets frame = s.frame.value_or(ClassicFrame);
    const int x = s.managedFrame ? native.left - frame.left : native.left;
    const int y = s.managedFrame ? native.top - frame.top : native.top;
    s.requestedClient = native;
    s.window = SDL_CreateWindow(s.caption.c_str(), x, y, native.width, native.height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!s.window)
        throw tk::Exception(std::string("Cannot create the window: ") + SDL_GetError());
    ApplyResizeIncrements();
}

void SdlBackend::DestroyMainWindow()
{
    auto& s = State();
    if (s.tip) {
        SDL_DestroyWindow(s.tip);
        s.tip = nullptr;
    }
    if (s.window) {
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
    }
}

void SdlBackend::ShowMainWindow()
{
    auto& s = State();
    if (!s.window)
        return;
    SDL_ShowWindow(s.window);
    PlaceMappedClient();
    ApplyIconName();
}

void SdlBackend::SetWindowClientRect(const Rect& logical)
{
    auto& s = State();
    if (!s.window)
        return;
    const Rect client = s.scale.ToNative(logical);
    s.requestedClient = client;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(s.window, &x, &y);
    SDL_GetWindowSize(s.window, &w, &h);
    if (x != client.left || y != client.top)
        SDL_SetWindowPosition(s.window, client.left, client.top);
    if (w != client.width || h != client.height)
        SDL_SetWindowSize(s.window, client.width, client.height);
}

Insets SdlBackend::FrameInsets()
{
    // The window manager's own frame when one runs and says what it adds, else the classic one.
    auto& s = State();
    if (!s.initialised)
        return ClassicFrame;
    if (!s.frame) {
        const std::optional<Insets> asked = AskFrameExtents();
        s.managedFrame = asked.has_value();
        s.frame = asked.value_or(ClassicFrame);
    }
    // The manager's frame is native pixels; the classic one is only assumed, in the program's.
    return s.managedFrame ? s.scale.ToLogical(*s.frame) : *s.frame;
}

void SdlBackend::SetCaption(std::string_view caption)
{
    auto& s = State();
    s.caption = std::string(caption);
    if (s.window)
        SDL_SetWindowTitle(s.window, s.caption.c_str());
}

void SdlBackend::SetApplicationTitle(std::string_view title)
{
    State().applicationTitle = std::string(title);
    ApplyIconName();
}

void SdlBackend::SetIcon(std::span<const std::uint32_t> argb, std::int32_t width, std::int32_t height)
{
    auto& s = State();
    if (!s.window || argb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    s.iconPixels.assign(argb.begin(), argb.end());
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(s.iconPixels.data(), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (icon) {
        SDL_SetWindowIcon(s.window, icon);
        SDL_FreeSurface(icon);
    }
}

namespace {

// Present at a scale above 1: the dirty part enlarged onto the window's native surface.
void PresentScaled(SDL_Surface* target, const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                   const Rect& dirty)
{
    auto& s = State();
    const std::uint32_t fill = ClassicButtonFace;
    const Uint32 format = target->format->format;
    Rect changed;
    if ((format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888) && !SDL_MUSTLOCK(target) &&
        target->pitch % 4 == 0) {
        changed = s.scale.ScaleOnto(pixels, width, height, dirty, static_cast<std::uint32_t*>(target->pixels),
                                    target->w, target->h, target->pitch / 4, fill);
    } else {
        // Enlarged into pixels of our own first, then blitted in the surface's layout.
        s.scaledPixels.resize(static_cast<std::size_t>(target->w) * static_cast<std::size_t>(target->h));
        changed = s.scale.ScaleOnto(pixels, width, height, dirty, s.scaledPixels.data(), target->w, target->h,
                                    target->w, fill);
        if (changed.width <= 0 || changed.height <= 0)
            return;
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(s.scaledPixels.data(), target->w, target->h,
                                                                 32, target->w * 4, SDL_PIXELFORMAT_XRGB8888);
        if (!source)
            return;
        SDL_Rect r{changed.left, changed.top, changed.width, changed.height};
        SDL_Rect d = r;
        SDL_BlitSurface(source, &r, target, &d);
        SDL_FreeSurface(source);
    }
    if (changed.width <= 0 || changed.height <= 0)
        return;
    const SDL_Rect r{changed.left, changed.top, changed.width, changed.height};
    SDL_UpdateWindowSurfaceRects(s.window, &r, 1);
}

}  // namespace

void SdlBackend::Present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                         const Rect& dirty)
{
    auto& s = State();
    if (!s.window)
        return;
    SDL_Surface* target = SDL_GetWindowSurface(s.window);
    if (!target)
        return;
    if (!s.scale.IsIdentity()) {
        PresentScaled(target, pixels, width, height, dirty);
        return;
    }
    SDL_Rect r{dirty.left, dirty.top, dirty.width, dirty.height};
    const SDL_Rect whole{0, 0, std::min(width, target->w), std::min(height, target->h)};
    if (!SDL_IntersectRect(&r, &whole, &r))
        return;
    const Uint32 format = target->format->format;
    if ((format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888) && !SDL_MUSTLOCK(target)) {
        // The window's pixels have the surface's layout: copy the changed rows as they are.
        for (int y = r.y; y < r.y + r.h; ++y) {
            auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                         static_cast<std::ptrdiff_t>(y) * target->pitch);
            std::memcpy(dst + r.x, pixels + static_cast<std::ptrdiff_t>(y) * width + r.x,
                        static_cast<std::size_t>(r.w) * 4);
        }
    } else {
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_XRGB8888);
        if (!source)
            return;
        SDL_Rect d = r;
        SDL_BlitSurface(source, &r, target, &d);
        SDL_FreeSurface(source);
    }
    SDL_UpdateWindowSurfaceRects(s.window, &r, 1);
}

namespace {

// Copies the tip's pixels onto its window's surface and shows it.
void PaintTip(const backend::Rect& place)
{
    auto& s = State();
    SDL_Surface* target = SDL_GetWindowSurface(s.tip);
    if (!target)
        return;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(s.tipPixels.data(), place.width, place.height,
                                                             32, place.width * 4, SDL_PIXELFORMAT_XRGB8888);
    if (!source)
        return;
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(s.tip);
}

}  // namespace

void SdlBackend::ShowTip(std::string_view, const std::uint32_t* pixels, const Rect& logical)
{
    auto& s = State();
    if (!s.window || logical.width <= 0 || logical.height <= 0)
        return;
    // The tip is shown at the window's scale, beside the pointer on the native screen.
    const Rect place = s.scale.ToNative(logical);
    if (s.scale.IsIdentity())
        s.tipPixels.assign(pixels, pixels + static_cast<std::size_t>(place.width) *
                                                static_cast<std::size_t>(place.height));
    else
        s.tipPixels = s.scale.Enlarge(pixels, logical.width, logical.height);
    if (!s.tip) {
        s.tip = SDL_CreateWindow("", place.left, place.top, place.width, place.height,
                                 SDL_WINDOW_TOOLTIP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR |
                                     SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_HIDDEN);
        if (!s.tip)
            return;
    } else {
        int w = 0, h = 0;
        SDL_GetWindowSize(s.tip, &w, &h);
        if (w != place.width || h != place.height)
            SDL_SetWindowSize(s.tip, place.width, place.height);
        SDL_SetWindowPosition(s.tip, place.left, place.top);
    }
    if (!(SDL_GetWindowFlags(s.tip) & SDL_WINDOW_SHOWN)) {
        // Without a window manager SDL hands the keyboard focus to every window it shows, the
        // tip's too, and the main window's keys would go nowhere once the tip hides: the focus
        // goes back to the main window at once. Under a window manager it never left.
        const bool mainHadFocus = SDL_GetKeyboardFocus() == s.window;
        SDL_ShowWindow(s.tip);
        if (mainHadFocus)
            SDL_SetWindowInputFocus(s.window);
    }
    PaintTip(place);
}

void SdlBackend::HideTip()
{
    auto& s = State();
    if (s.tip)
        SDL_HideWindow(s.tip);
}

void SdlBackend::CaptureMouse(bool capture)
{
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

namespace {

std::uint32_t ButtonsToShift(std::uint32_t state)
{
    std::uint32_t shift = 0;
    if (state & SDL_BUTTON_LMASK)
        shift |= tk::ssLeft;
    if (state & SDL_BUTTON_RMASK)
        shift |= tk::ssRight;
    if (state & SDL_BUTTON_MMASK)
        shift |= tk::ssMiddle;
    return shift;
}

// The toolkit's code of a key, or 0 for a key that the toolkit does not pass on.
tk::TKey KeyCode(SDL_Keycode sym)
{
    switch (sym) {
    case SDLK_SPACE:
        return tk::vkSpace;
    case SDLK_PAGEUP:
        return tk::vkPrior;
    case SDLK_PAGEDOWN:
        return tk::vkNext;
    case SDLK_LEFT:
        return tk::vkLeft;
    case SDLK_UP:
        return tk::vkUp;
    case SDLK_RIGHT:
        return tk::vkRight;
    case SDLK_DOWN:
        return tk::vkDown;
    case SDLK_F1:
        return tk::vkF1;
    case SDLK_EQUALS:
    case SDLK_PLUS:
        return tk::vkOemPlus;
    case SDLK_MINUS:
        return tk::vkOemMinus;
    case SDLK_KP_PLUS:
        return tk::vkAdd;
    case SDLK_KP_MINUS:
        return tk::vkSubtract;
    case SDLK_KP_0:
        return tk::vkNumpad0;
    default:
        break;
    }
    // The keypad's digits (SDL numbers 0 after 9).
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
        return static_cast<tk::TKey>(tk::vkNumpad0 + 1 + (sym - SDLK_KP_1));
    // Letters by the layout's character, as upper case; digits as they are.
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<tk::TKey>('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<tk::TKey>(sym);
    return 0;
}

// Whether an event that names a window names another one than the main window (the tip's).
bool OfAnotherWindow(const SDL_Event& in)
{
    Uint32 id = 0;
    switch (in.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        id = in.button.windowID;
        break;
    case SDL_MOUSEMOTION:
        id = in.motion.windowID;
        break;
    case SDL_KEYDOWN:
        id = in.key.windowID;
        break;
    case SDL_WINDOWEVENT:
        id = in.window.windowID;
        break;
    default:
        return false;
    }
    auto& s = State();
    return id != 0 && s.window && id != SDL_GetWindowID(s.window);
}

bool TranslateNative(const SDL_Event& in, Event& out)
{
    if (OfAnotherWindow(in))
        return false;
    switch (in.type) {
    case SDL_QUIT:
        out.kind = Event::Kind::Close;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.kind = in.type == SDL_MOUSEBUTTONDOWN ? Event::Kind::MouseDown : Event::Kind::MouseUp;
        out.x = in.button.x;
        out.y = in.button.y;
        if (in.button.button == SDL_BUTTON_LEFT)
            out.button = Button::Left;
        else if (in.button.button == SDL_BUTTON_RIGHT)
            out.button = Button::Right;
        else if (in.button.button == SDL_BUTTON_MIDDLE)
            out.button = Button::Middle;
        else
            return false;
        out.shift = ButtonsToShift(SDL_GetMouseState(nullptr, nullptr));
        return true;
    case SDL_MOUSEMOTION:
        out.kind = Event::Kind::MouseMove;
        out.x = in.motion.x;
        out.y = in.motion.y;
        out.shift = ButtonsToShift(in.motion.state);
        return true;
    case SDL_KEYDOWN:
        out.kind = Event::Kind::KeyDown;
        out.key = KeyCode(in.key.keysym.sym);
        out.repeat = in.key.repeat != 0;
        return out.key != 0;
    case SDL_WINDOWEVENT:
        switch (in.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.kind = Event::Kind::Resized;
            out.width = in.window.data1;
            out.height = in.window.data2;
            return true;
        case SDL_WINDOWEVENT_MOVED:
            out.kind = Event::Kind::Moved;
            out.x = in.window.data1;
            out.y = in.window.data2;
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            out.kind = Event::Kind::Exposed;
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            out.kind = Event::Kind::Close;
            return true;
        default:
            return false;
        }
    case SDL_AUDIODEVICEREMOVED:
        if (!in.adevice.iscapture)
            State().audio.DeviceRemoved(in.adevice.which);
        return false;
    default:
        return false;
    }
}

// The event in the program's pixels.
bool Translate(const SDL_Event& in, Event& out)
{
    if (!TranslateNative(in, out))
        return false;
    const DisplayScale& scale = State().scale;
    if (!scale.IsIdentity())
        out = scale.ToLogical(out);
    return true;
}

// Hands on the last size of a run. At a scale above 1 the native size may have changed without
// the program's: the window's new surface is then painted whole all the same.
void HandOnResize(EventSink& sink, const Event& resize)
{
    sink.HandleEvent(resize);
    if (!State().scale.IsIdentity()) {
        Event exposed;
        exposed.kind = Event::Kind::Exposed;
        sink.HandleEvent(exposed);
    }
}

}  // namespace

namespace {

// An ending signal that arrived is handed on once, as a close request.
bool DeliverEndRequest(EventSink& sink)
{
    if (!EndRequested)
        return false;
    EndRequested = 0;
    Event close;
    close.kind = Event::Kind::Close;
    sink.HandleEvent(close);
    return true;
}

}  // namespace

void SdlBackend::WaitEvents(std::uint32_t timeoutMs, EventSink& sink)
{
    ReapChildren();
    State().audio.Poll(TickCount());
    if (DeliverEndRequest(sink))
        return;
    SDL_Event e;
    const int timeout = timeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(timeoutMs);
    // A signal during the wait cuts it short; the request is handed on after it.
    const bool got = SDL_WaitEventTimeout(&e, timeout) != 0;
    if (DeliverEndRequest(sink) || !got)
        return;
    // A window edge dragged by the user sends a flood of sizes; only the last one of a run
    // matters, and each one costs a rebuild of the frame store.
    Event resize;
    bool resizePending = false;
    do {
        Event out;
        if (!Translate(e, out))
            continue;
        if (out.kind == Event::Kind::Resized) {
            resize = out;
            resizePending = true;
            continue;
        }
        if (resizePending) {
            HandOnResize(sink, resize);
            resizePending = false;
        }
        sink.HandleEvent(out);
    } while (SDL_PollEvent(&e));
    if (resizePending)
        HandOnResize(sink, resize);
}

std::int32_t SdlBackend::ScreenWidth()
{
    SDL_Rect r;
    if (SDL_GetDisplayBounds(0, &r) != 0)
        return 1024;
    return State().scale.ToLogical(r.w);
}

std::uint32_t SdlBackend::ButtonFaceColor()
{
    return ClassicButtonFace;
}

void SdlBackend::ShowMessage(std::string_view title, std::string_view message)
{
    const std::string t(title), m(message);
    std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
    if (State().initialised)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, t.c_str(), m.c_str(), State().window);
}

void SdlBackend::SetClickTrack(std::string_view name, const ClickTrack& track)
{
    if (auto* engine = State().audio.GetEngine(); engine && name == "KLIC5")
        engine->Follow(track);
}

void SdlBackend::PlaySound(std::string_view name, std::uint32_t, bool onTrack)
{
    // The track's clicks are on the engine's grid already.
    if (auto* engine = State().audio.GetEngine(); engine && (name == "KLIC5" || name == "KLIC5A") && !onTrack)
        engine->PlayNow(name == "KLIC5A");
}

bool SdlBackend::SoundOutputOpen()
{
    return State().audio.GetOpen();
}

void SdlBackend::ShellOpen(std::string_view operation, std::string_view file, std::string_view,
                           std::string_view directory, int)
{
    // Only opening is asked for; the file goes to xdg-open as one argument, never through a shell.
    if (operation != "open" || file.empty() || !directory.empty())
        return;
    ReapChildren();
    std::string path(file);
    char program[] = "xdg-open";
    char* argv[] = {program, path.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0)
        State().children.push_back(pid);
}

std::string SdlBackend::ProgramFolder()
{
    char* base = SDL_GetBasePath();
    if (!base)
        return std::string();
    std::string folder(base);
    SDL_free(base);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

tk::TSettingsStore& SdlBackend::Settings()
{
    auto& s = State();
    if (!s.settings)
        s.settings = std::make_unique<tk::TFileSettingsStore>();
    return *s.settings;
}

std::int32_t SdlBackend::DisplayCount()
{
    const int n = SDL_GetNumVideoDisplays();
    return n > 0 ? n : 0;
}

Rect SdlBackend::DisplayBounds(std::int32_t index)
{
    SDL_Rect r;
    if (SDL_GetDisplayBounds(index, &r) != 0)
        return Rect{};
    return State().scale.ToLogical(Rect{r.x, r.y, r.w, r.h});
}

void SdlBackend::SetWindowMinimumClientSize(std::int32_t width, std::int32_t height)
{
    auto& s = State();
    if (!s.window)
        return;
    SDL_SetWindowMinimumSize(s.window, std::max(s.scale.ToNative(width), 1),
                             std::max(s.scale.ToNative(height), 1));
    ApplyResizeIncrements();
}

// On X11 the window manager moves and sizes the window without holding the program's thread, so
// the event loop keeps running and the loop client is not needed.
void SdlBackend::SetLoopClient(LoopClient*) {}

Backend& Native()
{
    static SdlBackend backend;
    return backend;
}

}  // namespace backend
