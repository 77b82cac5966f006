// The SDL2 backend: Linux and other SDL2 systems.
//
// Implements: the main window (caption as the window title; on X11 the application title as the
// window's icon name, which taskbars show), presenting the client surface through the window
// surface, mouse input with capture, waiting for events with a timeout, the monotonic clock, the
// screen width, the error display as a message box, the click through SDL2 audio, help through
// xdg-open started without a shell, and the settings as files under $XDG_CONFIG_HOME.
// Does not implement: the system's button-face colour (classic silver is used), a window frame
// measured from the window manager (the form's frame is the classic default, added outside).

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/Types.h"
#include "platform/backend/Backend.h"
#include "platform/posix/FileSettingsStore.h"
#include "platform/resources/Resources.h"
#include "platform/sdl/SdlAudio.h"

extern char** environ;

namespace {

struct SdlState {
    bool initialised = false;
    SDL_Window* window = nullptr;
    std::string caption;
    std::string applicationTitle;
    std::vector<pid_t> children;  // help viewers still to be reaped
    std::unique_ptr<tk::TFileSettingsStore> settings;
    tk::TSdlAudio audio;
    std::vector<std::uint32_t> iconPixels;
    // The clock: SDL's performance counter at start-up and its frequency, fixed before the audio
    // thread starts reading the clock too.
    Uint64 counterStart = 0;
    Uint64 counterFrequency = 1;
};

SdlState& State()
{
    static SdlState s;
    return s;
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

}  // namespace

namespace backend {

void Init()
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
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0)
        throw tk::Exception(std::string("Cannot open the display: ") + SDL_GetError());
    s.initialised = true;
    s.counterStart = SDL_GetPerformanceCounter();
    s.counterFrequency = SDL_GetPerformanceFrequency();
    // No audio device means silence, never a failure of the beat.
    if (const auto klic = tk::FindResource("KLIC5", "WAVE"))
        s.audio.Open(*klic);
}

void Shutdown()
{
    auto& s = State();
    if (!s.initialised)
        return;
    s.audio.Close();
    DestroyMainWindow();
    ReapChildren();
    SDL_Quit();
    s.initialised = false;
}

std::uint32_t TickCount()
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

void CreateMainWindow(const Rect& client)
{
    auto& s = State();
    if (s.window)
        return;
    s.window = SDL_CreateWindow(s.caption.c_str(), client.left, client.top, client.width, client.height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!s.window)
        throw tk::Exception(std::string("Cannot create the window: ") + SDL_GetError());
}

void DestroyMainWindow()
{
    auto& s = State();
    if (s.window) {
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
    }
}

void ShowMainWindow()
{
    auto& s = State();
    if (!s.window)
        return;
    SDL_ShowWindow(s.window);
    ApplyIconName();
}

void SetWindowClientRect(const Rect& client)
{
    auto& s = State();
    if (!s.window)
        return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(s.window, &x, &y);
    SDL_GetWindowSize(s.window, &w, &h);
    if (x != client.left || y != client.top)
        SDL_SetWindowPosition(s.window, client.left, client.top);
    if (w != client.width || h != client.height)
        SDL_SetWindowSize(s.window, client.width, client.height);
}

Insets FrameInsets()
{
    // The classic default frame of a sizeable window: a 4-pixel border and a title bar.
    return Insets{4, 23, 4, 4};
}

void SetCaption(std::string_view caption)
{
    auto& s = State();
    s.caption = std::string(caption);
    if (s.window)
        SDL_SetWindowTitle(s.window, s.caption.c_str());
}

void SetApplicationTitle(std::string_view title)
{
    State().applicationTitle = std::string(title);
    ApplyIconName();
}

void SetIcon(std::span<const std::uint32_t> argb, std::int32_t width, std::int32_t height)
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

void Present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height, const Rect& dirty)
{
    auto& s = State();
    if (!s.window)
        return;
    SDL_Surface* target = SDL_GetWindowSurface(s.window);
    if (!target)
        return;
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
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height,
                                                                 32, width * 4, SDL_PIXELFORMAT_XRGB8888);
        if (!source)
            return;
        SDL_Rect d = r;
        SDL_BlitSurface(source, &r, target, &d);
        SDL_FreeSurface(source);
    }
    SDL_UpdateWindowSurfaceRects(s.window, &r, 1);
}

void CaptureMouse(bool capture)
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

bool Translate(const SDL_Event& in, Event& out)
{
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

}  // namespace

void WaitEvents(std::uint32_t timeoutMs, EventSink& sink)
{
    ReapChildren();
    SDL_Event e;
    const int timeout = timeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(timeoutMs);
    if (!SDL_WaitEventTimeout(&e, timeout))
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
            sink.HandleEvent(resize);
            resizePending = false;
        }
        sink.HandleEvent(out);
    } while (SDL_PollEvent(&e));
    if (resizePending)
        sink.HandleEvent(resize);
}

std::int32_t ScreenWidth()
{
    SDL_Rect r;
    if (SDL_GetDisplayBounds(0, &r) != 0)
        return 1024;
    return r.w;
}

std::uint32_t ButtonFaceColor()
{
    return 0xC0C0C0;
}

void ShowMessage(std::string_view title, std::string_view message)
{
    const std::string t(title), m(message);
    std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
    if (State().initialised)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, t.c_str(), m.c_str(), State().window);
}

void PlaySound(std::string_view name, std::uint32_t dueTick)
{
    auto& s = State();
    if (!s.audio.GetOpen() || name != "KLIC5")
        return;
    s.audio.Play(dueTick, TickCount());
}

void ShellOpen(std::string_view operation, std::string_view file, std::string_view, std::string_view directory,
               int)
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

tk::TSettingsStore& Settings()
{
    auto& s = State();
    if (!s.settings)
        s.settings = std::make_unique<tk::TFileSettingsStore>();
    return *s.settings;
}

// On X11 the window manager moves and sizes the window without holding the program's thread, so
// the event loop keeps running and the loop client is not needed.
void SetLoopClient(LoopClient*) {}

}  // namespace backend
