// The Windows backend.
//
// Implements: the main window (sizeable, default frame; its outer bounds are the form's bounds and
// the client area is what the frame leaves), owned by a window of no size that stands for the
// application, so that the application title is the text of the taskbar entry while the main
// window shows the caption; the client surface presented through GDI from a 32-bit bitmap that
// also repaints the window after it was covered; mouse input with SetCapture for the left
// button; the wait for messages until the next timer is due; the system's tick count at 1 ms
// resolution; the screen width and the button-face colour from the system; the error display as
// a message box; the click through waveOut and the click engine, on the beat's own grid, or with
// PlaySoundA from the program's own "WAVE" resources while no device opens; help with
// ShellExecuteA; the program's folder from the module's file name; the keys that go down in the
// main window; the tip as a popup window that is never activated; the settings in the registry
// under HKEY_CURRENT_USER; the displays from the monitors; the window's smallest size as its
// minimum tracking size; the toolkit's timers, painting and size changes while Windows runs a
// modal loop of its own (the window moved or sized, its title bar held, its system menu open),
// served by a Win32 timer set for the next due toolkit timer, so that the beat goes on and the
// layout follows a size drag as it happens.
// Does not implement: placing a click played by PlaySoundA at its due tick (it plays when it is
// asked); the toolkit's timers while the error display's message box is open (its loop is not
// served); an error raised by the toolkit inside a modal loop comes out of WaitEvents only once
// that loop has ended.
// High-DPI screens: the process declares itself aware of each monitor's DPI (through the newest
// call the system has, looked up at run time, so that older systems and Wine still start); the
// scale is GDK_SCALE when set, else the window's DPI over 96 rounded down, and follows the window
// to a monitor of another DPI (WM_DPICHANGED). At 2 or more every pixel of the client surface and
// the tip shows as a block of scale x scale, and the pointer, the window's place and size, the
// displays and the frame map back to the program's pixels (toolkit/backend/DisplayScale.h). All
// the displays are seen at the window's scale.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/win32/Win32Api.h"
#include "backends/win32/Win32Audio.h"
#include "backends/win32/Win32MessageTranslator.h"
#include "backends/win32/Win32RegistryStore.h"
#include "backends/win32/Win32Surface.h"
#include "backends/win32/Win32Text.h"
#include "backends/win32/Win32TipWindow.h"
#include "toolkit/backend/Backend.h"
#include "toolkit/backend/DisplayScale.h"
#include "toolkit/core/Exception.h"
#include "toolkit/resources/Resources.h"

namespace {

constexpr wchar_t ApplicationClass[] = L"MetronomeApplication";
constexpr wchar_t MainClass[] = L"MetronomeMainWindow";
constexpr DWORD MainStyle = WS_OVERLAPPEDWINDOW;
// Enough for every event of one pass through the message queue; moves of the mouse are merged.
constexpr std::size_t EventCapacity = 256;
// The main window's timer that serves the toolkit while Windows runs a modal loop.
constexpr UINT_PTR ModalLoopTimer = 1;

struct Win32State {
    bool initialised = false;
    HINSTANCE instance = nullptr;
    bool classesRegistered = false;
    bool timerPeriodSet = false;
    bool comInitialised = false;
    HWND applicationWindow = nullptr;
    HWND window = nullptr;
    HICON icon = nullptr;
    // Set while the backend itself moves or sizes the window: the form already knows.
    bool settingBounds = false;
    // The smallest client area the form shows its whole layout in; 0 until the form says.
    LONG minClientWidth = 0;
    LONG minClientHeight = 0;
    tk::TWin32Surface surface;
    std::vector<backend::Event> events;
    // Set while the events are being handed over; a hand-over started meanwhile leaves them to it.
    bool deliveringEvents = false;
    std::unique_ptr<tk::TWin32RegistryStore> settings;
    tk::TWin32Audio audio;
    // The toolkit's side of the event loop, and how many modal loops of Windows run now (a menu
    // loop may start a move loop).
    backend::LoopClient* loopClient = nullptr;
    int modalLoops = 0;
    // Set while the toolkit runs from inside a modal loop: a message that arrives meanwhile
    // (a size the toolkit sets itself, a message box of its own) does not start another turn.
    bool servingModalLoop = false;
    // An error of the toolkit inside a modal loop: it must not pass through the frames of
    // Windows, so WaitEvents raises it once the loop has ended.
    std::exception_ptr modalLoopFailure;
    tk::TWin32TipWindow tip;
    // The high-DPI scale and the DPI of the monitor the main window is on (the system's before
    // the window exists); the scale stays as GDK_SCALE forces it, when it does.
    backend::DisplayScale scale;
    UINT dpi = 96;
    bool scaleForced = false;
};

Win32State& State()
{
    static Win32State s;
    return s;
}

void QueueEvent(const backend::Event& e)
{
    auto& events = State().events;
    if (e.kind == backend::Event::Kind::MouseMove && !events.empty() &&
        events.back().kind == backend::Event::Kind::MouseMove && events.back().shift == e.shift) {
        events.back() = e;
        return;
    }
    events.push_back(e);
}

// Hands the queued events to sink, in order, including those that its handlers queue meanwhile.
void DeliverEvents(backend::EventSink& sink)
{
    auto& s = State();
    if (s.deliveringEvents)
        return;
    s.deliveringEvents = true;
    std::size_t i = 0;
    try {
        // By index: the list may grow while its events are handled.
        for (; i < s.events.size(); ++i) {
            const backend::Event e = s.events[i];
            sink.HandleEvent(e);
        }
    } catch (...) {
        s.events.erase(s.events.begin(), s.events.begin() + std::ptrdiff_t(i + 1));
        s.deliveringEvents = false;
        throw;
    }
    s.events.clear();
    s.deliveringEvents = false;
}

// One turn of the event loop from inside a modal loop of Windows: the events queued so far, the
// due timers and the painting; then the main window's timer is set for the next due toolkit timer.
void ServeModalLoop()
{
    auto& s = State();
    if (s.modalLoops == 0 || !s.loopClient || s.servingModalLoop || s.modalLoopFailure)
        return;
    s.servingModalLoop = true;
    std::uint32_t next = backend::LoopClient::NoTimerDue;
    try {
        DeliverEvents(*s.loopClient);
        next = s.loopClient->RunDue();
    } catch (...) {
        s.modalLoopFailure = std::current_exception();
    }
    s.servingModalLoop = false;
    if (!s.window)
        return;
    if (next == backend::LoopClient::NoTimerDue || s.modalLoopFailure)
        KillTimer(s.window, ModalLoopTimer);
    else
        SetTimer(s.window, ModalLoopTimer, std::max<UINT>(next, USER_TIMER_MINIMUM), nullptr);
}

void EnterModalLoop()
{
    ++State().modalLoops;
    ServeModalLoop();
}

void LeaveModalLoop()
{
    auto& s = State();
    if (s.modalLoops > 0 && --s.modalLoops == 0 && s.window)
        KillTimer(s.window, ModalLoopTimer);
}

// The messages that open and close the modal loops of Windows, for both windows; true when the
// message was one of them.
bool TrackModalLoop(UINT message)
{
    switch (message) {
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
        EnterModalLoop();
        return true;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
        LeaveModalLoop();
        return true;
    default:
        return false;
    }
}

// The system commands whose default handling runs a modal loop: moving, sizing (also from a
// press on the title bar or the frame) and the system menu. The whole command counts as the
// loop, so that the wait before a drag begins is served too.
bool RunsModalLoop(WPARAM command)
{
    switch (command & 0xFFF0) {
    case SC_MOVE:
    case SC_SIZE:
    case SC_KEYMENU:
    case SC_MOUSEMENU:
        return true;
    default:
        return false;
    }
}

// ---- High DPI -----------------------------------------------------------------------------------
// The calls of newer systems, looked up at run time: a system without them runs at 96 DPI as
// before, unaware.

template <typename Function>
Function UserCall(const char* name)
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                  : nullptr;
}

// Declares the process aware of each monitor's DPI: per-monitor v2 (Windows 10 1703), else per
// monitor (8.1), else the system's DPI (Vista). Must come before any window is made.
void DeclareDpiAwareness()
{
    using SetContext = BOOL(WINAPI*)(HANDLE);
    if (const auto setContext = UserCall<SetContext>("SetProcessDpiAwarenessContext")) {
        // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE.
        if (setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4))) ||
            setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3))))
            return;
    }
    if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
        using SetAwareness = HRESULT(WINAPI*)(int);
        const auto setAwareness = reinterpret_cast<SetAwareness>(
            reinterpret_cast<void*>(GetProcAddress(shcore, "SetProcessDpiAwareness")));
        // PROCESS_PER_MONITOR_DPI_AWARE; shcore stays loaded for the process, as the setting does.
        if (setAwareness && SUCCEEDED(setAwareness(2)))
            return;
    }
    using SetAware = BOOL(WINAPI*)();
    if (const auto setAware = UserCall<SetAware>("SetProcessDPIAware"))
        setAware();
}

// The system's DPI: the primary monitor's when the process started.
UINT SystemDpi()
{
    using GetForSystem = UINT(WINAPI*)();
    if (const auto forSystem = UserCall<GetForSystem>("GetDpiForSystem"))
        if (const UINT dpi = forSystem())
            return dpi;
    UINT dpi = 96;
    if (HDC screen = GetDC(nullptr)) {
        const int logPixels = GetDeviceCaps(screen, LOGPIXELSX);
        if (logPixels > 0)
            dpi = UINT(logPixels);
        ReleaseDC(nullptr, screen);
    }
    return dpi;
}

// The DPI of the monitor a window is on; the system's where the system cannot tell.
UINT WindowDpi(HWND window)
{
    using GetForWindow = UINT(WINAPI*)(HWND);
    if (const auto forWindow = UserCall<GetForWindow>("GetDpiForWindow"))
        if (const UINT dpi = forWindow(window))
            return dpi;
    return SystemDpi();
}

// The window's frame at a DPI: a per-monitor aware window's frame grows with its monitor's DPI.
bool FrameRect(RECT& r, UINT dpi)
{
    using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    if (const auto adjustForDpi = UserCall<AdjustForDpi>("AdjustWindowRectExForDpi"))
        if (adjustForDpi(&r, MainStyle, FALSE, 0, dpi))
            return true;
    return AdjustWindowRectEx(&r, MainStyle, FALSE, 0) != FALSE;
}

// Takes the DPI of the monitor the main window is on (or the system's) and the scale it gives.
void TakeDpi(UINT dpi)
{
    auto& s = State();
    s.dpi = dpi;
    if (!s.scaleForced)
        s.scale = backend::DisplayScale(backend::ScaleForDpi(double(dpi)));
}

// The native frame around the client area at the window's DPI.
backend::Insets NativeFrame()
{
    RECT r{0, 0, 0, 0};
    if (!FrameRect(r, State().dpi))
        return backend::Insets{4, 23, 4, 4};
    return backend::Insets{-r.left, -r.top, r.right, r.bottom};
}

void RescaleMainWindow(UINT dpi, const RECT* suggested);

std::wstring Wide(std::string_view text)
{
    return tk::TWin32Text::Widen(text).value_or(std::wstring());
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& s = State();
    if (TrackModalLoop(message))
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (!s.surface.Draw(dc, ps.rcPaint))
            FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
        else if (!s.scale.IsIdentity()) {
            // A native size that is no whole multiple of the scale: the rest shows the button face.
            const RECT right{s.surface.GetWidth(), ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom};
            const RECT bottom{ps.rcPaint.left, s.surface.GetHeight(), ps.rcPaint.right, ps.rcPaint.bottom};
            for (const RECT& rest : {right, bottom})
                if (rest.left < rest.right && rest.top < rest.bottom)
                    FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DPICHANGED:
        // The window went to a monitor of another DPI (or the monitor's DPI changed).
        RescaleMainWindow(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_ERASEBKGND:
        // The surface covers the whole client area; erasing first would only flicker.
        return 1;
    case WM_GETMINMAXINFO: {
        // The form decides how small the window may be, not the system's minimum tracking
        // size: the client area that shows its whole layout, in its frame.
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        RECT r{0, 0, s.scale.ToNative(s.minClientWidth), s.scale.ToNative(s.minClientHeight)};
        const bool framed = (s.minClientWidth > 0 || s.minClientHeight > 0) &&
                            (s.scale.IsIdentity() ? AdjustWindowRectEx(&r, MainStyle, FALSE, 0) != FALSE
                                                  : FrameRect(r, s.dpi));
        info->ptMinTrackSize.x = framed ? r.right - r.left : 1;
        info->ptMinTrackSize.y = framed ? r.bottom - r.top : 1;
        return 0;
    }
    case WM_SYSCOMMAND:
        // Minimizing hides the application: its window takes the taskbar entry down with it.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && s.applicationWindow) {
            ShowWindow(s.applicationWindow, SW_MINIMIZE);
            return 0;
        }
        if (RunsModalLoop(wParam)) {
            EnterModalLoop();
            const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
            LeaveModalLoop();
            return result;
        }
        break;
    case WM_TIMER:
        if (wParam == ModalLoopTimer) {
            ServeModalLoop();
            return 0;
        }
        break;
    case WM_SIZE:
    case WM_MOVE:
        if (s.settingBounds)
            break;
        [[fallthrough]];
    default: {
        backend::Event e;
        if (hwnd == s.window &&
            tk::TWin32MessageTranslator::Translate(message, wParam, lParam, IsIconic(hwnd), e)) {
            QueueEvent(s.scale.IsIdentity() ? e : s.scale.ToLogical(e));
            // Closing is the form's decision: the window stays until the form destroys it.
            if (message == WM_CLOSE)
                return 0;
            // During a size drag the form lays itself out at once, not when the drag ends.
            if (message == WM_SIZE || message == WM_MOVE)
                ServeModalLoop();
        }
        break;
    }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& s = State();
    // The taskbar entry's system menu runs a menu loop of its own.
    if (TrackModalLoop(message))
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_SETFOCUS:
        // Activating the taskbar entry activates the main window.
        if (s.window && IsWindowVisible(s.window) && IsWindowEnabled(s.window)) {
            SetFocus(s.window);
            return 0;
        }
        break;
    case WM_CLOSE: {
        // Closing from the taskbar entry closes the main window.
        backend::Event e;
        e.kind = backend::Event::Kind::Close;
        QueueEvent(e);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool RegisterClasses(HINSTANCE instance)
{
    HICON icon = LoadIconW(instance, L"MAINICON");
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ApplicationProc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.lpszClassName = ApplicationClass;
    if (!RegisterClassExW(&wc))
        return false;
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = MainClass;
    if (!RegisterClassExW(&wc)) {
        UnregisterClassW(ApplicationClass, instance);
        return false;
    }
    return true;
}

// The frame that the main window's style adds around its client area.
backend::Insets MainFrameInsets()
{
    RECT r{0, 0, 0, 0};
    if (!AdjustWindowRectEx(&r, MainStyle, FALSE, 0))
        return backend::Insets{4, 23, 4, 4};
    return backend::Insets{-r.left, -r.top, r.right, r.bottom};
}

// The window's outer rectangle for a client rectangle in the program's pixels.
RECT OuterRect(const backend::Rect& logical)
{
    const auto& s = State();
    const backend::Rect client = s.scale.ToNative(logical);
    const backend::Insets in = s.scale.IsIdentity() ? MainFrameInsets() : NativeFrame();
    return RECT{client.left - in.left, client.top - in.top, client.left + client.width + in.right,
                client.top + client.height + in.bottom};
}

HICON MakeIcon(std::span<const std::uint32_t> argb, std::int32_t width, std::int32_t height)
{
    void* bits = nullptr;
    HBITMAP colour = tk::CreateTopDownDib32(width, height, &bits);
    if (!colour)
        return nullptr;
    // 0xAARRGGBB held little-endian is the bitmap's blue, green, red, alpha byte order.
    std::memcpy(bits, argb.data(), std::size_t(width) * std::size_t(height) * 4);
    // The mask is set where the icon is transparent; its rows are padded to 16 bits.
    const std::size_t stride = ((std::size_t(width) + 15) / 16) * 2;
    std::vector<std::uint8_t> maskBits(stride * std::size_t(height), 0);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            if ((argb[std::size_t(y) * std::size_t(width) + std::size_t(x)] >> 24) == 0)
                maskBits[std::size_t(y) * stride + std::size_t(x) / 8] |= std::uint8_t(0x80u >> (x % 8));
    HBITMAP mask = CreateBitmap(width, height, 1, 1, maskBits.data());
    ICONINFO ii{};
    ii.fIcon = TRUE;
    ii.hbmMask = mask;
    ii.hbmColor = colour;
    HICON icon = mask ? CreateIconIndirect(&ii) : nullptr;
    if (mask)
        DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

}  // namespace

namespace backend {

namespace {

// The backend this file implements.
class Win32Backend final : public Backend {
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

void Win32Backend::Init()
{
    auto& s = State();
    if (s.initialised)
        return;
    s.instance = GetModuleHandleW(nullptr);
    DeclareDpiAwareness();
    const auto forced = backend::GdkScale(std::getenv("GDK_SCALE"));
    s.scaleForced = forced.has_value();
    if (forced)
        s.scale = backend::DisplayScale(*forced);
    TakeDpi(SystemDpi());
    // The tick count and the waits follow the millisecond timers of the beat only at 1 ms
    // resolution; the system's default is about 16 ms.
    s.timerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
    // The shell may hand the help file to a handler that needs COM on this thread.
    s.comInitialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    if (!RegisterClasses(s.instance))
        throw tk::Exception("Cannot register the window classes");
    s.classesRegistered = true;
    s.events.reserve(EventCapacity);
    s.initialised = true;
    // The application's window has no size: it only carries the taskbar entry and its title.
    s.applicationWindow = CreateWindowExW(
        0, ApplicationClass, L"", WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
        GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr,
        s.instance, nullptr);
    if (!s.applicationWindow)
        throw tk::Exception("Cannot create the application window");
    // Without a device each click is played by PlaySoundA as its beat asks for it.
    if (const auto klic = tk::FindResource("KLIC5", "WAVE"))
        s.audio.Open(*klic, tk::FindResource("KLIC5A", "WAVE").value_or(std::span<const std::uint8_t>{}));
}

void Win32Backend::Shutdown()
{
    auto& s = State();
    if (!s.initialised)
        return;
    s.audio.Close();
    DestroyMainWindow();
    if (s.applicationWindow)
        DestroyWindow(s.applicationWindow);
    s.applicationWindow = nullptr;
    if (s.icon)
        DestroyIcon(s.icon);
    s.icon = nullptr;
    if (s.classesRegistered) {
        UnregisterClassW(MainClass, s.instance);
        UnregisterClassW(ApplicationClass, s.instance);
        s.classesRegistered = false;
    }
    if (s.timerPeriodSet)
        timeEndPeriod(1);
    if (s.comInitialised)
        CoUninitialize();
    s.timerPeriodSet = false;
    s.comInitialised = false;
    s.events.clear();
    s.settings.reset();
    s.modalLoops = 0;
    s.modalLoopFailure = nullptr;
    s.scale = backend::DisplayScale();
    s.scaleForced = false;
    s.dpi = 96;
    s.initialised = false;
}

std::uint32_t Win32Backend::TickCount()
{
    // The same counter as GetTickCount (milliseconds since the system started, wrapping at 2^32),
    // but at the 1 ms resolution set in Init.
    return timeGetTime();
}

void Win32Backend::CreateMainWindow(const Rect& client)
{
    auto& s = State();
    if (s.window)
        return;
    const RECT outer = OuterRect(client);
    s.window = CreateWindowExW(0, MainClass, L"", MainStyle, outer.left, outer.top, outer.right - outer.left,
                               outer.bottom - outer.top, s.applicationWindow, nullptr, s.instance, nullptr);
    if (!s.window)
        throw tk::Exception("Cannot create the window");
    if (s.icon) {
        SendMessageW(s.window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(s.icon));
        SendMessageW(s.window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(s.icon));
    }
    // Made on a monitor of another DPI than the system's: Windows sends no WM_DPICHANGED then.
    const UINT dpi = WindowDpi(s.window);
    if (dpi != s.dpi) {
        RECT outer{};
        GetWindowRect(s.window, &outer);
        RescaleMainWindow(dpi, &outer);
    }
}

void Win32Backend::DestroyMainWindow()
{
    auto& s = State();
    if (!s.window)
        return;
    // The tip is owned by the main window and would go with it.
    s.tip.Destroy();
    if (GetCapture() == s.window)
        ReleaseCapture();
    DestroyWindow(s.window);
    s.window = nullptr;
}

void Win32Backend::ShowMainWindow()
{
    auto& s = State();
    if (!s.window)
        return;
    if (s.applicationWindow)
        ShowWindow(s.applicationWindow, SW_SHOWNOACTIVATE);
    ShowWindow(s.window, SW_SHOWNORMAL);
    UpdateWindow(s.window);
    SetForegroundWindow(s.window);
}

void Win32Backend::SetWindowClientRect(const Rect& client)
{
    auto& s = State();
    if (!s.window || IsIconic(s.window))
        return;
    const RECT outer = OuterRect(client);
    s.settingBounds = true;
    SetWindowPos(s.window, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    s.settingBounds = false;
    // Should Windows have kept another size (a maximized window, a screen too small), the
    // form hears of the size the window really has.
    RECT got{};
    const Rect native = s.scale.ToNative(client);
    if (GetClientRect(s.window, &got) && (got.right != native.width || got.bottom != native.height)) {
        Event e;
        e.kind = Event::Kind::Resized;
        e.width = got.right;
        e.height = got.bottom;
        QueueEvent(s.scale.IsIdentity() ? e : s.scale.ToLogical(e));
    }
}

Insets Win32Backend::FrameInsets()
{
    auto& s = State();
    if (!s.scale.IsIdentity())
        return s.scale.ToLogical(NativeFrame());
    return MainFrameInsets();
}

void Win32Backend::SetCaption(std::string_view caption)
{
    auto& s = State();
    if (s.window)
        SetWindowTextW(s.window, Wide(caption).c_str());
}

void Win32Backend::SetApplicationTitle(std::string_view title)
{
    auto& s = State();
    if (s.applicationWindow)
        SetWindowTextW(s.applicationWindow, Wide(title).c_str());
}

void Win32Backend::SetIcon(std::span<const std::uint32_t> argb, std::int32_t width, std::int32_t height)
{
    auto& s = State();
    if (width <= 0 || height <= 0 || width > 256 || height > 256 ||
        argb.size() < std::size_t(width) * std::size_t(height))
        return;
    HICON icon = MakeIcon(argb, width, height);
    if (!icon)
        return;
    for (HWND w : {s.window, s.applicationWindow}) {
        if (w) {
            SendMessageW(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
            SendMessageW(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        }
    }
    if (s.icon)
        DestroyIcon(s.icon);
    s.icon = icon;
}

void Win32Backend::Present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                           const Rect& dirty)
{
    auto& s = State();
    const RECT changed = s.surface.Update(pixels, width, height, dirty, s.scale);
    if (!s.window || changed.left >= changed.right || changed.top >= changed.bottom)
        return;
    HDC dc = GetDC(s.window);
    if (!dc)
        return;
    s.surface.Draw(dc, changed);
    ReleaseDC(s.window, dc);
}

void Win32Backend::ShowTip(std::string_view, const std::uint32_t* pixels, const Rect& place)
{
    auto& s = State();
    if (!s.window || place.width <= 0 || place.height <= 0)
        return;
    HINSTANCE instance = s.instance ? s.instance : GetModuleHandleW(nullptr);
    if (s.scale.IsIdentity()) {
        s.tip.Show(instance, s.window, pixels, place);
        return;
    }
    // At the window's scale, beside the pointer on the native screen.
    const std::vector<std::uint32_t> enlarged = s.scale.Enlarge(pixels, place.width, place.height);
    s.tip.Show(instance, s.window, enlarged.data(), s.scale.ToNative(place));
}

void Win32Backend::HideTip()
{
    State().tip.Hide();
}

void Win32Backend::CaptureMouse(bool capture)
{
    auto& s = State();
    if (!s.window)
        return;
    if (capture)
        SetCapture(s.window);
    else if (GetCapture() == s.window)
        ReleaseCapture();
}

void Win32Backend::WaitEvents(std::uint32_t timeoutMs, EventSink& sink)
{
    auto& s = State();
    s.audio.Poll(TickCount());
    if (s.events.empty()) {
        // MWMO_INPUTAVAILABLE returns at once when messages already wait in the queue.
        const DWORD timeout = timeoutMs >= INFINITE ? INFINITE - 1 : timeoutMs;
        MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    // A bounded number of messages a pass, so that a flood of input cannot hold up the timers.
    MSG msg;
    for (std::size_t n = 0; n < EventCapacity && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        if (msg.message == WM_QUIT) {
            Event e;
            e.kind = Event::Kind::Close;
            QueueEvent(e);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (s.modalLoopFailure)
        std::rethrow_exception(std::exchange(s.modalLoopFailure, nullptr));
    // The handlers may cause further events (a window that keeps another size): they are
    // delivered in the same pass.
    DeliverEvents(sink);
}

std::int32_t Win32Backend::ScreenWidth()
{
    return State().scale.ToLogical(GetSystemMetrics(SM_CXSCREEN));
}

std::uint32_t Win32Backend::ButtonFaceColor()
{
    const COLORREF c = GetSysColor(COLOR_BTNFACE);
    return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

void Win32Backend::ShowMessage(std::string_view title, std::string_view message)
{
    auto& s = State();
    MessageBoxW(s.window, Wide(message).c_str(), Wide(title).c_str(), MB_OK | MB_ICONERROR);
}

void Win32Backend::SetClickTrack(std::string_view name, const ClickTrack& track)
{
    if (auto* engine = State().audio.GetEngine(); engine && name == "KLIC5")
        engine->Follow(track);
}

void Win32Backend::PlaySound(std::string_view name, std::uint32_t, bool onTrack)
{
    // With a device open the click engine has placed the track's clicks on its grid already.
    if (onTrack && (name == "KLIC5" || name == "KLIC5A") && State().audio.GetOpen())
        return;
    // Without it the handler plays the bars' accents itself; an accent the program does not hold
    // (or cannot read) is played as the click, since the system would play its own default sound.
    if (name == "KLIC5A" && !State().audio.GetHasAccent())
        name = "KLIC5";
    // The name is copied into a fixed buffer: this runs on every beat and allocates nothing.
    char buffer[64];
    if (name.empty() || name.size() >= sizeof(buffer) || name.find('\0') != std::string_view::npos)
        return;
    name.copy(buffer, name.size());
    buffer[name.size()] = '\0';
    auto& s = State();
    HINSTANCE module = s.instance ? s.instance : GetModuleHandleW(nullptr);
    PlaySoundA(buffer, module, SND_RESOURCE | SND_ASYNC);
}

bool Win32Backend::SoundOutputOpen()
{
    // The click engine's device, or, without it, PlaySoundA's, which opens a device for each sound:
    // one is there when the system has one.
    return State().audio.GetOpen() || waveOutGetNumDevs() > 0;
}

void Win32Backend::ShellOpen(std::string_view operation, std::string_view file, std::string_view parameters,
                             std::string_view directory, int showCommand)
{
    // A NUL inside a name would make Windows open some other, shorter name.
    for (std::string_view part : {operation, file, parameters, directory})
        if (part.find('\0') != std::string_view::npos)
            return;
    const std::string op(operation), f(file), p(parameters), d(directory);
    ShellExecuteA(State().window, op.empty() ? nullptr : op.c_str(), f.c_str(),
                  p.empty() ? nullptr : p.c_str(), d.empty() ? nullptr : d.c_str(), showCommand);
}

std::string Win32Backend::ProgramFolder()
{
    // The ANSI name, as ShellExecuteA takes the documents found there.
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::string();
    std::string folder(path, n);
    const std::size_t slash = folder.find_last_of("\\/");
    if (slash == std::string::npos)
        return std::string();
    folder.erase(slash);
    return folder;
}

tk::TSettingsStore& Win32Backend::Settings()
{
    auto& s = State();
    if (!s.settings)
        s.settings = std::make_unique<tk::TWin32RegistryStore>();
    return *s.settings;
}

namespace {

// The monitors' rectangles, the primary one first.
std::vector<Rect> Monitors()
{
    std::vector<Rect> found;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof(info);
            if (GetMonitorInfoW(monitor, &info)) {
                auto& list = *reinterpret_cast<std::vector<Rect>*>(data);
                const RECT& m = info.rcMonitor;
                const Rect r{m.left, m.top, m.right - m.left, m.bottom - m.top};
                if (info.dwFlags & MONITORINFOF_PRIMARY)
                    list.insert(list.begin(), r);
                else
                    list.push_back(r);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    if (found.empty())
        found.push_back(Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    return found;
}

}  // namespace

std::int32_t Win32Backend::DisplayCount()
{
    return static_cast<std::int32_t>(Monitors().size());
}

Rect Win32Backend::DisplayBounds(std::int32_t index)
{
    const std::vector<Rect> monitors = Monitors();
    if (index < 0 || static_cast<std::size_t>(index) >= monitors.size())
        return Rect{};
    return State().scale.ToLogical(monitors[static_cast<std::size_t>(index)]);
}

void Win32Backend::SetWindowMinimumClientSize(std::int32_t width, std::int32_t height)
{
    auto& s = State();
    s.minClientWidth = width;
    s.minClientHeight = height;
}

void Win32Backend::SetLoopClient(LoopClient* client)
{
    State().loopClient = client;
}

Backend& Native()
{
    static Win32Backend backend;
    return backend;
}

}  // namespace backend

namespace {

// Takes a new DPI for the main window: the same client area in the program's pixels, at the new
// scale, with the frame of the new DPI, its outer corner where Windows suggests (or where it is).
// The form hears the window's place (and, should the scale stay, size) as the user's move, and
// paints everything again.
void RescaleMainWindow(UINT dpi, const RECT* suggested)
{
    auto& s = State();
    if (!s.window)
        return;
    RECT client{};
    GetClientRect(s.window, &client);
    const backend::DisplayScale before = s.scale;
    const LONG width = before.ToLogical(client.right);
    const LONG height = before.ToLogical(client.bottom);
    TakeDpi(dpi);
    RECT outer{0, 0, s.scale.ToNative(width), s.scale.ToNative(height)};
    FrameRect(outer, s.dpi);
    RECT now{};
    GetWindowRect(s.window, &now);
    const LONG left = suggested ? suggested->left : now.left;
    const LONG top = suggested ? suggested->top : now.top;
    SetWindowPos(s.window, nullptr, left, top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // A frame other than the one the new DPI was said to have leaves another client size: the
    // outer size is corrected by the difference, once.
    RECT got{};
    if (GetClientRect(s.window, &got)) {
        const LONG wrongWidth = s.scale.ToNative(width) - got.right;
        const LONG wrongHeight = s.scale.ToNative(height) - got.bottom;
        if (wrongWidth != 0 || wrongHeight != 0)
            SetWindowPos(s.window, nullptr, 0, 0, outer.right - outer.left + wrongWidth,
                         outer.bottom - outer.top + wrongHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    // The window's copy of the surface is of the old scale: the form paints it all again.
    backend::Event exposed;
    exposed.kind = backend::Event::Kind::Exposed;
    QueueEvent(exposed);
    InvalidateRect(s.window, nullptr, FALSE);
}

}  // namespace
