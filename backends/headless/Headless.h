#pragma once
// The headless backend: a real backend without a screen, for the tests. Its clock moves only when
// the event loop waits (it jumps to the end of the wait) or when a test moves it; presents,
// sounds, click tracks, shell requests, the tip and message boxes are recorded; mouse and key
// input is scripted; the program's folder is what the test says. It shows at a high-DPI scale
// when a test sets one (State::scale), mapping as the native backends do (DisplayScale.h).
//
// Implements every call of the backend interface. Does not implement: real time, a screen.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/backend/Backend.h"

namespace tk {
class TClickEngine;
}

namespace headless {

struct SoundRequest {
    std::string name;
    std::uint32_t dueTick;
    std::uint32_t atTick;  // the clock when it was asked for
    bool onTrack = false;  // the click of the running click track's beat
};

struct TrackRecord {
    std::string name;
    backend::ClickTrack track;
    std::uint32_t atTick;  // the clock when it was told
};

struct ShellRequest {
    std::string operation, file, parameters, directory;
    int showCommand;
};

// The tip as it shows now.
struct TipRecord {
    bool shown = false;
    std::string text;
    backend::Rect place;
    std::vector<std::uint32_t> pixels;
};

struct PresentRecord {
    backend::Rect dirty;
    std::uint32_t atTick;
};

struct State {
    bool initialised = false;
    std::uint32_t tick = 0;
    // Added to the clock at every reading, to let time pass inside long operations.
    std::uint32_t advancePerRead = 0;
    std::function<void()> onRead;

    // The whole-number scale the window shows at; 1 (the default) maps nothing. At 2 or more the
    // window system's side is in native pixels, as a native backend sees it: `client`, `insets`
    // (the frame, divided and rounded up for the program), `screenWidth`, `displays`, the
    // smallest client size, the tip's place and pixels, and the queued input events (a Resized
    // event also sets the client's native size and, as a real window's new surface, asks for a
    // full repaint). `window` holds the client area's native pixels as they show then.
    std::int32_t scale = 1;
    std::vector<std::uint32_t> window;

    bool windowCreated = false;
    bool windowShown = false;
    backend::Rect client;
    backend::Insets insets{4, 23, 4, 4};
    std::string caption;
    std::string applicationTitle;
    std::vector<std::uint32_t> icon;
    std::int32_t screenWidth = 1024;
    // The displays, the primary first; a test that changes them sets screenWidth to match.
    std::vector<backend::Rect> displays{backend::Rect{0, 0, 1024, 768}};
    // The smallest client area the window was told, 0 x 0 until then.
    std::int32_t minClientWidth = 0;
    std::int32_t minClientHeight = 0;
    std::uint32_t buttonFace = 0xC0C0C0;
    bool captured = false;

    std::vector<std::uint32_t> surface;  // the last presented client surface
    std::int32_t surfaceWidth = 0;
    std::int32_t surfaceHeight = 0;
    std::vector<PresentRecord> presents;

    std::deque<backend::Event> events;
    std::vector<SoundRequest> sounds;
    std::vector<TrackRecord> tracks;
    // A click engine that a test renders, as a device would: the click tracks and single clicks
    // reach it as they reach a real backend's. Owned by the test; none by default.
    tk::TClickEngine* engine = nullptr;
    std::vector<ShellRequest> shell;
    TipRecord tip;
    // What SoundOutputOpen answers.
    bool soundOutputOpen = true;
    // Every text the tip showed, in order, once for each time it was shown or changed.
    std::vector<std::string> tipTexts;
    // What ProgramFolder answers; empty (not known) by default.
    std::string programFolder;
    std::vector<std::pair<std::string, std::string>> messages;
    // The application's side of the event loop, as a backend with modal loops of its own uses it.
    backend::LoopClient* loopClient = nullptr;
};

// The backend's one state; tests read and script it.
State& Get();
// Puts the backend back to its start state (the settings store is emptied too) and installs it
// as the backend that the toolkit calls.
void Reset();

// Queues input as the window system would deliver it.
void Queue(const backend::Event& event);
void MouseDown(std::int32_t x, std::int32_t y, backend::Button button = backend::Button::Left);
void MouseMove(std::int32_t x, std::int32_t y, std::uint32_t shift = 0);
void MouseUp(std::int32_t x, std::int32_t y, backend::Button button = backend::Button::Left);
// A key going down; `repeat` as the keyboard repeats a held key.
void KeyDown(std::uint16_t key, bool repeat = false);

}  // namespace headless

namespace backend {

// The headless backend itself.
Backend& Headless();

}  // namespace backend
