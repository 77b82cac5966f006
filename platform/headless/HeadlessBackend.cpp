/*
 * Stands in for a window system in memory: time is a number in one shared state, input comes from
 * a queue, and what the application shows or asks for is recorded in that state. The headless
 * functions queue events and run the application, and the backend functions answer it from the
 * same state. Time moves on when WaitEvents finds nothing to deliver, or by a set step per clock
 * reading, so a run never waits for real time. Reset puts fresh state in place between runs.
 */
#include <algorithm>
#include <memory>

#include "platform/Application.h"
#include "platform/audio/ClickEngine.h"
#include "platform/backend/Backend.h"
#include "platform/headless/Headless.h"
#include "platform/registry/MemorySettingsStore.h"

namespace headless {

namespace {

struct Backend {
    State state;
    std::unique_ptr<tk::TMemorySettingsStore> settings = std::make_unique<tk::TMemorySettingsStore>();
};

Backend& Instance()
{
    static Backend b;
    return b;
}

}  // namespace

State& Get()
{
    return Instance().state;
}

void Reset()
{
    // Assigning in place keeps references returned by Get valid. One returned by Settings dangles
    // after this, because the store itself is replaced.
    Instance().state = State{};
    Instance().settings = std::make_unique<tk::TMemorySettingsStore>();
}

void Queue(const backend::Event& event)
{
    Get().events.push_back(event);
}

namespace {

void QueueMouse(backend::Event::Kind kind, std::int32_t x, std::int32_t y, backend::Button button,
                std::uint32_t shift)
{
    backend::Event e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.button = button;
    e.shift = shift;
    Queue(e);
}

}  // namespace

void MouseDown(std::int32_t x, std::int32_t y, backend::Button button)
{
    QueueMouse(backend::Event::Kind::MouseDown, x, y, button, 0);
}

void MouseMove(std::int32_t x, std::int32_t y, std::uint32_t shift)
{
    // Left merely fills the field; the buttons held during a move are in shift.
    QueueMouse(backend::Event::Kind::MouseMove, x, y, backend::Button::Left, shift);
}

void MouseUp(std::int32_t x, std::int32_t y, backend::Button button)
{
    QueueMouse(backend::Event::Kind::MouseUp, x, y, button, 0);
}

void KeyDown(std::uint16_t key, bool repeat)
{
    backend::Event e;
    e.kind = backend::Event::Kind::KeyDown;
    e.key = key;
    e.repeat = repeat;
    Queue(e);
}

void RunFor(std::uint32_t ms)
{
    // The end may wrap past 2^32, and the signed difference below still holds: 32 ms from
    // 0xFFFFFFF0 end at 0x10, and remaining starts at 32. The span must stay below 2^31 ms for
    // that.
    const std::uint32_t end = Get().tick + ms;
    for (;;) {
        // Reads the field and not TickCount, which would run the onRead hook and could advance the
        // time.
        const auto remaining = static_cast<std::int32_t>(end - Get().tick);
        // Once the time is up, the loop goes on with a zero timeout until the queue is empty.
        if (remaining <= 0 && Get().events.empty())
            break;
        tk::Application->HandleMessage(remaining > 0 ? static_cast<std::uint32_t>(remaining) : 0u);
    }
    tk::Application->ProcessMessages();
}

void Pump()
{
    RunFor(0);
}

}  // namespace headless

namespace backend {

using headless::Get;

void Init()
{
    Get().initialised = true;
}

void Shutdown()
{
    // Only the flags are cleared, so the recorded output can still be examined after a shutdown.
    Get().initialised = false;
    Get().windowCreated = false;
    Get().windowShown = false;
}

std::uint32_t TickCount()
{
    auto& s = Get();
    // The hook runs first, so a change it makes to the tick shows in this very reading. The step
    // is added afterwards: tick 100 with a step of 1 returns 100 and leaves 101.
    if (s.onRead)
        s.onRead();
    const std::uint32_t t = s.tick;
    s.tick += s.advancePerRead;
    return t;
}

void CreateMainWindow(const Rect& client)
{
    Get().windowCreated = true;
    Get().client = client;
}

void DestroyMainWindow()
{
    Get().windowCreated = false;
    Get().windowShown = false;
}

void ShowMainWindow()
{
    Get().windowShown = true;
}

void SetWindowClientRect(const Rect& client)
{
    Get().client = client;
}

Insets FrameInsets()
{
    return Get().insets;
}

void SetCaption(std::string_view caption)
{
    Get().caption = std::string(caption);
}

void SetApplicationTitle(std::string_view title)
{
    Get().applicationTitle = std::string(title);
}

void SetIcon(std::span<const std::uint32_t> argb, std::int32_t, std::int32_t)
{
    Get().icon.assign(argb.begin(), argb.end());
}

void Present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height, const Rect& dirty)
{
    auto& s = Get();
    // Copies the whole surface, not just the dirty part, so the record stays complete without
    // relying on the caller's pixels after the call.
    s.surface.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    s.surfaceWidth = width;
    s.surfaceHeight = height;
    s.presents.push_back(headless::PresentRecord{dirty, s.tick});
}

void ShowTip(std::string_view text, const std::uint32_t* pixels, const Rect& place)
{
    auto& tip = Get().tip;
    // Must come before the updates below, which overwrite what it compares. A text is logged when
    // the tip appears or its wording changes, not when it is only moved or repainted; after
    // HideTip the same text is logged again.
    if (!tip.shown || tip.text != text)
        Get().tipTexts.emplace_back(text);
    tip.shown = true;
    tip.text = std::string(text);
    tip.place = place;
    tip.pixels.assign(pixels, pixels + static_cast<std::size_t>(place.width) * static_cast<std::size_t>(place.height));
}

void HideTip()
{
    Get().tip.shown = false;
}

void CaptureMouse(bool capture)
{
    Get().captured = capture;
}

void WaitEvents(std::uint32_t timeoutMs, EventSink& sink)
{
    auto& s = Get();
    // With nothing queued the whole wait passes at once: a timeout of 40 at tick 100 returns at
    // tick 140. Delivering events adds no time here.
    if (s.events.empty()) {
        s.tick += timeoutMs;
        return;
    }
    while (!s.events.empty()) {
        // Copied and removed before the handler runs, since the handler may queue further events;
        // this same loop delivers those too.
        const Event e = s.events.front();
        s.events.pop_front();
        sink.HandleEvent(e);
    }
}

std::int32_t ScreenWidth()
{
    return Get().screenWidth;
}

std::uint32_t ButtonFaceColor()
{
    return Get().buttonFace;
}

void ShowMessage(std::string_view title, std::string_view message)
{
    Get().messages.emplace_back(std::string(title), std::string(message));
}

void SetClickTrack(std::string_view name, const ClickTrack& track)
{
    auto& s = Get();
    s.tracks.push_back(headless::TrackRecord{std::string(name), track, s.tick});
    if (s.engine)
        s.engine->Follow(track);
}

void PlaySound(std::string_view name, std::uint32_t dueTick, bool onTrack)
{
    auto& s = Get();
    s.sounds.push_back(headless::SoundRequest{std::string(name), dueTick, s.tick, onTrack});
    // A click on the track is only recorded, because the engine already follows the track and
    // would otherwise sound that beat twice.
    if (s.engine && !onTrack)
        s.engine->PlayNow(name == "KLIC5A");
}

bool SoundOutputOpen()
{
    return Get().soundOutputOpen;
}

void ShellOpen(std::string_view operation, std::string_view file, std::string_view parameters,
               std::string_view directory, int showCommand)
{
    Get().shell.push_back(headless::ShellRequest{std::string(operation), std::string(file),
                                                 std::string(parameters), std::string(directory), showCommand});
}

std::string ProgramFolder()
{
    return Get().programFolder;
}

tk::TSettingsStore& Settings()
{
    return *headless::Instance().settings;
}

std::int32_t DisplayCount()
{
    return static_cast<std::int32_t>(Get().displays.size());
}

Rect DisplayBounds(std::int32_t index)
{
    const auto& d = Get().displays;
    // An index outside the list gives an empty rectangle; the sign is tested first, as the cast
    // would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= d.size())
        return Rect{};
    return d[static_cast<std::size_t>(index)];
}

void SetWindowMinimumClientSize(std::int32_t width, std::int32_t height)
{
    Get().minClientWidth = width;
    Get().minClientHeight = height;
}

// Nothing holds the thread of a test; the client is kept for the tests to run it.
void SetLoopClient(LoopClient* client)
{
    Get().loopClient = client;
}

}  // namespace backend
