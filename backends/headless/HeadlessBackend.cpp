/*
 * Keeps what the program tells its platform in one State and answers its questions from there, so
 * a test reads results and scripts input through the same object. The backend class holds no data:
 * its methods reach the state through Get(), and Reset installs the class and puts the state back.
 * Queued events wait in native coordinates until WaitEvents takes them, updates the window's
 * native size or place and hands them on in logical ones. Window and tip places from the program
 * go the other way and are stored as native.
 */
#include <algorithm>
#include <memory>

#include "audio/ClickEngine.h"
#include "backends/headless/Headless.h"
#include "toolkit/backend/Backend.h"
#include "toolkit/backend/DisplayScale.h"
#include "toolkit/settings/MemorySettingsStore.h"

namespace headless {

namespace {

// Data only, and not the interface backend::Backend, which HeadlessBackend implements. The store
// sits beside State, so Reset has to replace both.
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
    backend::Install(&backend::Headless());
    // Assigned in place: a reference from Get() stays good, but the engine and loop client
    // pointers go back to null and have to be set again.
    Instance().state = State{};
    // The old store is destroyed here, so a reference taken from Settings() earlier must not be
    // used afterwards.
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
    // The coordinates go in unmapped; WaitEvents converts them with the scale that holds at
    // delivery, not at queuing.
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
    // A move takes no button from its caller, so the event carries Left whether or not a button is
    // held.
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

}  // namespace headless

namespace backend {

namespace {

// The backend this file implements.
class HeadlessBackend final : public Backend {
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

using headless::Get;

namespace {

// Built anew at each call, so a changed State::scale counts from the next call on, while values
// already stored in native pixels keep the old scale.
DisplayScale Scale()
{
    return DisplayScale(Get().scale);
}

// The client area's native pixels after a present or a new native size, at a scale above 1.
void ShowNative(const Rect& dirty)
{
    auto& s = Get();
    // Negative extents count as 0; converted to an unsigned size they would ask for a huge buffer.
    const std::size_t size = static_cast<std::size_t>(std::max(s.client.width, 0)) *
                             static_cast<std::size_t>(std::max(s.client.height, 0));
    if (s.window.size() != size)
        s.window.assign(size, 0);
    // Reads the stored surface, not the caller's pixels, so Present has to fill it before calling
    // here.
    Scale().ScaleOnto(s.surface.data(), s.surfaceWidth, s.surfaceHeight, dirty, s.window.data(),
                      s.client.width, s.client.height, s.client.width, s.buttonFace);
}

}  // namespace

void HeadlessBackend::Init()
{
    Get().initialised = true;
}

void HeadlessBackend::Shutdown()
{
    // The records, the clock and the settings stay readable after a shutdown; Reset is what clears
    // them.
    Get().initialised = false;
    Get().windowCreated = false;
    Get().windowShown = false;
}

std::uint32_t HeadlessBackend::TickCount()
{
    auto& s = Get();
    // The hook runs before the clock is sampled, so a tick that it sets shows in this very
    // reading. It must not call TickCount itself, which would recurse.
    if (s.onRead)
        s.onRead();
    // The advance counts from the next reading: at tick 100 with an advance of 5, this call
    // returns 100 and the next one 105.
    const std::uint32_t t = s.tick;
    s.tick += s.advancePerRead;
    return t;
}

void HeadlessBackend::CreateMainWindow(const Rect& client)
{
    Get().windowCreated = true;
    Get().client = Scale().ToNative(client);
}

void HeadlessBackend::DestroyMainWindow()
{
    Get().windowCreated = false;
    Get().windowShown = false;
}

void HeadlessBackend::ShowMainWindow()
{
    Get().windowShown = true;
}

void HeadlessBackend::SetWindowClientRect(const Rect& client)
{
    Get().client = Scale().ToNative(client);
}

Insets HeadlessBackend::FrameInsets()
{
    // At scale 2 the default insets 4, 23, 4, 4 come back as 2, 12, 2, 2, because 11.5 rounds up.
    return Scale().ToLogical(Get().insets);
}

void HeadlessBackend::SetCaption(std::string_view caption)
{
    Get().caption = std::string(caption);
}

void HeadlessBackend::SetApplicationTitle(std::string_view title)
{
    Get().applicationTitle = std::string(title);
}

void HeadlessBackend::SetIcon(std::span<const std::uint32_t> argb, std::int32_t, std::int32_t)
{
    Get().icon.assign(argb.begin(), argb.end());
}

void HeadlessBackend::Present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                              const Rect& dirty)
{
    auto& s = Get();
    // Copies the whole surface, not just the dirty part. The rows must lie packed, width pixels
    // each, with no padding between them.
    s.surface.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    s.surfaceWidth = width;
    s.surfaceHeight = height;
    // Takes the tick directly, since a call to TickCount would run the hook and move the clock.
    s.presents.push_back(headless::PresentRecord{dirty, s.tick});
    if (s.scale > 1)
        ShowNative(dirty);
}

void HeadlessBackend::ShowTip(std::string_view text, const std::uint32_t* pixels, const Rect& place)
{
    auto& tip = Get().tip;
    // Compared before the record changes below. The same text shown again at another place adds no
    // entry, but after HideTip it does.
    if (!tip.shown || tip.text != text)
        Get().tipTexts.emplace_back(text);
    tip.shown = true;
    tip.text = std::string(text);
    tip.place = Scale().ToNative(place);
    // The pixels come in the logical size, so the counts use the argument's width and height, not
    // those of the native tip.place.
    if (Get().scale > 1)
        tip.pixels = Scale().Enlarge(pixels, place.width, place.height);
    else
        tip.pixels.assign(pixels, pixels + static_cast<std::size_t>(place.width) *
                                               static_cast<std::size_t>(place.height));
}

void HeadlessBackend::HideTip()
{
    // The last text, place and pixels stay; clearing the flag is enough for ShowTip to log the
    // next showing.
    Get().tip.shown = false;
}

void HeadlessBackend::CaptureMouse(bool capture)
{
    Get().captured = capture;
}

void HeadlessBackend::WaitEvents(std::uint32_t timeoutMs, EventSink& sink)
{
    auto& s = Get();
    // Time passes only when nothing is queued. With events waiting, the timeout is ignored and the
    // tick stays.
    if (s.events.empty()) {
        s.tick += timeoutMs;
        return;
    }
    while (!s.events.empty()) {
        // Copied and removed before delivery, because the handler may queue more events or wait
        // again. Events it adds are delivered in this same call.
        const Event e = s.events.front();
        s.events.pop_front();
        if (s.scale > 1) {
            // The window system's side first: the window has the native size or place now.
            if (e.kind == Event::Kind::Resized) {
                s.client.width = e.width;
                s.client.height = e.height;
                // Blanked even when the pixel count is unchanged, as from 200 x 100 to 100 x 200,
                // where comparing sizes would see no difference.
                s.window.assign(static_cast<std::size_t>(std::max(e.width, 0)) *
                                    static_cast<std::size_t>(std::max(e.height, 0)),
                                0);
            } else if (e.kind == Event::Kind::Moved) {
                s.client.left = e.x;
                s.client.top = e.y;
            }
        }
        sink.HandleEvent(Scale().ToLogical(e));
        if (s.scale > 1 && e.kind == Event::Kind::Resized) {
            // The native size may change without the logical one: the new surface is painted whole.
            Event exposed;
            // Sent after the Resized event, so the program repaints with the new size already
            // known.
            exposed.kind = Event::Kind::Exposed;
            sink.HandleEvent(exposed);
        }
    }
}

std::int32_t HeadlessBackend::ScreenWidth()
{
    return Scale().ToLogical(Get().screenWidth);
}

std::uint32_t HeadlessBackend::ButtonFaceColor()
{
    return Get().buttonFace;
}

void HeadlessBackend::ShowMessage(std::string_view title, std::string_view message)
{
    Get().messages.emplace_back(std::string(title), std::string(message));
}

void HeadlessBackend::SetClickTrack(std::string_view name, const ClickTrack& track)
{
    auto& s = Get();
    s.tracks.push_back(headless::TrackRecord{std::string(name), track, s.tick});
    if (s.engine)
        s.engine->Follow(track);
}

void HeadlessBackend::PlaySound(std::string_view name, std::uint32_t dueTick, bool onTrack)
{
    auto& s = Get();
    s.sounds.push_back(headless::SoundRequest{std::string(name), dueTick, s.tick, onTrack});
    // A beat of the running track is recorded but not played here, as the engine already has the
    // track from SetClickTrack; playing it too would double the click. The due tick is not passed
    // on.
    if (s.engine && !onTrack)
        s.engine->PlayNow(name == "KLIC5A");
}

bool HeadlessBackend::SoundOutputOpen()
{
    return Get().soundOutputOpen;
}

void HeadlessBackend::ShellOpen(std::string_view operation, std::string_view file,
                                std::string_view parameters, std::string_view directory, int showCommand)
{
    Get().shell.push_back(headless::ShellRequest{std::string(operation), std::string(file),
                                                 std::string(parameters), std::string(directory),
                                                 showCommand});
}

std::string HeadlessBackend::ProgramFolder()
{
    return Get().programFolder;
}

tk::TSettingsStore& HeadlessBackend::Settings()
{
    return *headless::Instance().settings;
}

std::int32_t HeadlessBackend::DisplayCount()
{
    return static_cast<std::int32_t>(Get().displays.size());
}

Rect HeadlessBackend::DisplayBounds(std::int32_t index)
{
    const auto& d = Get().displays;
    // An index outside 0 to DisplayCount() - 1 gives an empty rectangle instead of reading past
    // the list.
    if (index < 0 || static_cast<std::size_t>(index) >= d.size())
        return Rect{};
    return Scale().ToLogical(d[static_cast<std::size_t>(index)]);
}

void HeadlessBackend::SetWindowMinimumClientSize(std::int32_t width, std::int32_t height)
{
    // Recorded only: neither SetWindowClientRect nor a Resized event holds the client to this
    // minimum.
    Get().minClientWidth = Scale().ToNative(width);
    Get().minClientHeight = Scale().ToNative(height);
}

// Nothing holds the thread of a test; the client is kept for the tests to run it.
void HeadlessBackend::SetLoopClient(LoopClient* client)
{
    Get().loopClient = client;
}

Backend& Headless()
{
    // One object serves the whole run; as it has no fields, Reset can install it again without
    // rebuilding it.
    static HeadlessBackend backend;
    return backend;
}

}  // namespace backend
