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

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Exception.h"
#include "platform/backend/Backend.h"
#include "platform/resources/Resources.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Audio.h"
#include "platform/win32/Win32MessageTranslator.h"
#include "platform/win32/Win32RegistryStore.h"
#include "platform/win32/Win32Surface.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/Win32TipWindow.h"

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
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // The surface covers the whole client area; erasing first would only flicker.
        return 1;
    case WM_GETMINMAXINFO: {
        // The form decides how small the window may be, not the system's minimum tracking
        // size: the client area that shows its whole layout, in its frame.
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        RECT r{0, 0, s.minClientWidth, s.minClientHeight};
        const bool framed = (s.minClientWidth > 0 || s.minClientHeight > 0) && AdjustWindowRectEx(&r, MainStyle, FALSE, 0);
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
        if (hwnd == s.window && tk::TWin32MessageTranslator::Translate(message, wParam, lParam, IsIconic(hwnd), e)) {
            QueueEvent(e);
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

RECT OuterRect(const backend::Rect& client)
{
    const backend::Insets in = backend::FrameInsets();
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

void Init()
{
    auto& s = State();
    if (s.initialised)
        return;
    s.instance = GetModuleHandleW(nullptr);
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
    s.applicationWindow = CreateWindowExW(0, ApplicationClass, L"",
                                          WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                          GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                                          nullptr, nullptr, s.instance, nullptr);
    if (!s.applicationWindow)
        throw tk::Exception("Cannot create the application window");
    // Without a device each click is played by PlaySoundA as its beat asks for it.
    if (const auto klic = tk::FindResource("KLIC5", "WAVE"))
        s.audio.Open(*klic, tk::FindResource("KLIC5A", "WAVE").value_or(std::span<const std::uint8_t>{}));
}

void Shutdown()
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
    s.initialised = false;
}

std::uint32_t TickCount()
{
    // The same counter as GetTickCount (milliseconds since the system started, wrapping at 2^32),
    // but at the 1 ms resolution set in Init.
    return timeGetTime();
}

void CreateMainWindow(const Rect& client)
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
}

void DestroyMainWindow()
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

void ShowMainWindow()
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

void SetWindowClientRect(const Rect& client)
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
    if (GetClientRect(s.window, &got) && (got.right != client.width || got.bottom != client.height)) {
        Event e;
        e.kind = Event::Kind::Resized;
        e.width = got.right;
        e.height = got.bottom;
        QueueEvent(e);
    }
}

Insets FrameInsets()
{
    RECT r{0, 0, 0, 0};
    if (!AdjustWindowRectEx(&r, MainStyle, FALSE, 0))
        return Insets{4, 23, 4, 4};
    return Insets{-r.left, -r.top, r.right, r.bottom};
}

void SetCaption(std::string_view caption)
{
    auto& s = State();
    if (s.window)
        SetWindowTextW(s.window, Wide(caption).c_str());
}

void SetApplicationTitle(std::string_view title)
{
    auto& s = State();
    if (s.applicationWindow)
        SetWindowTextW(s.applicationWindow, Wide(title).c_str());
}

void SetIcon(std::span<const std::uint32_t> argb, std::int32_t width, std::int32_t height)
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

void Present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height, const Rect& dirty)
{
    auto& s = State();
    const RECT changed = s.surface.Update(pixels, width, height, dirty);
    if (!s.window || changed.left >= changed.right || changed.top >= changed.bottom)
        return;
    HDC dc = GetDC(s.window);
    if (!dc)
        return;
    s.surface.Draw(dc, changed);
    ReleaseDC(s.window, dc);
}

void ShowTip(std::string_view, const std::uint32_t* pixels, const Rect& place)
{
    auto& s = State();
    if (!s.window || place.width <= 0 || place.height <= 0)
        return;
    s.tip.Show(s.instance ? s.instance : GetModuleHandleW(nullptr), s.window, pixels, place);
}

void HideTip()
{
    State().tip.Hide();
}

void CaptureMouse(bool capture)
{
    auto& s = State();
    if (!s.window)
        return;
    if (capture)
        SetCapture(s.window);
    else if (GetCapture() == s.window)
        ReleaseCapture();
}

void WaitEvents(std::uint32_t timeoutMs, EventSink& sink)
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

std::int32_t ScreenWidth()
{
    return GetSystemMetrics(SM_CXSCREEN);
}

std::uint32_t ButtonFaceColor()
{
    const COLORREF c = GetSysColor(COLOR_BTNFACE);
    return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

void ShowMessage(std::string_view title, std::string_view message)
{
    auto& s = State();
    MessageBoxW(s.window, Wide(message).c_str(), Wide(title).c_str(), MB_OK | MB_ICONERROR);
}

void SetClickTrack(std::string_view name, const ClickTrack& track)
{
    if (auto* engine = State().audio.GetEngine(); engine && name == "KLIC5")
        engine->Follow(track);
}

void PlaySound(std::string_view name, std::uint32_t, bool onTrack)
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

bool SoundOutputOpen()
{
    // The click engine's device, or, without it, PlaySoundA's, which opens a device for each sound:
    // one is there when the system has one.
    return State().audio.GetOpen() || waveOutGetNumDevs() > 0;
}

void ShellOpen(std::string_view operation, std::string_view file, std::string_view parameters,
               std::string_view directory, int showCommand)
{
    // A NUL inside a name would make Windows open some other, shorter name.
    for (std::string_view part : {operation, file, parameters, directory})
        if (part.find('\0') != std::string_view::npos)
            return;
    const std::string op(operation), f(file), p(parameters), d(directory);
    ShellExecuteA(State().window, op.empty() ? nullptr : op.c_str(), f.c_str(), p.empty() ? nullptr : p.c_str(),
                  d.empty() ? nullptr : d.c_str(), showCommand);
}

std::string ProgramFolder()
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

tk::TSettingsStore& Settings()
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

std::int32_t DisplayCount()
{
    return static_cast<std::int32_t>(Monitors().size());
}

Rect DisplayBounds(std::int32_t index)
{
    const std::vector<Rect> monitors = Monitors();
    if (index < 0 || static_cast<std::size_t>(index) >= monitors.size())
        return Rect{};
    return monitors[static_cast<std::size_t>(index)];
}

void SetWindowMinimumClientSize(std::int32_t width, std::int32_t height)
{
    auto& s = State();
    s.minClientWidth = width;
    s.minClientHeight = height;
}

void SetLoopClient(LoopClient* client)
{
    State().loopClient = client;
}

}  // namespace backend
