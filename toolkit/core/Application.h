#pragma once
// The application object: title, help file, form creation, the event loop with its timers and
// its millisecond clock, and the standard error display.

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/backend/Backend.h"
#include "toolkit/core/Component.h"
#include "toolkit/core/Exception.h"

namespace tk {

class TForm;
class TTimer;

class TApplication : public TComponent, private backend::LoopClient {
public:
    TApplication();
    ~TApplication() override;

    // Starts the backend and the millisecond clock.
    void Initialize();

    std::string GetTitle() const { return FTitle; }
    void SetTitle(const std::string& value);
    // The application's help file, as an absolute path.
    std::string HelpFile;
    // The folder that holds the program's executable, without a trailing separator; empty when
    // the system cannot tell it.
    std::string ProgramFolder() const;

    // Creates a form of class T owned by the application. The new instance is stored in
    // `reference` before its constructor runs, so the constructor's callees reach the form
    // through it. The first form created becomes the main form. If the constructor fails,
    // `reference` is cleared and the failure passes on.
    template <typename T>
    void CreateForm(T*& reference);

    TForm* GetMainForm() const { return FMainForm; }

    // Runs the event loop until Terminate is called; shows the main form first.
    void Run();
    void Terminate() { FTerminated = true; }
    bool GetTerminated() const { return FTerminated; }
    // One turn of the event loop: fires the due timers, paints what changed, then waits for
    // events until the next timer is due or at most maxWaitMs, and handles them.
    void HandleMessage(std::uint32_t maxWaitMs);
    // Fires the due timers and paints, without waiting.
    void ProcessMessages();

    // The standard error display: a message box with the error's message.
    void ShowException(const Exception& e);

    // The toolkit's monotonic clock: the backend's tick count widened so that it never wraps.
    std::int64_t Now();
    // Milliseconds since start-up: the tick count less its value at start-up, as the program
    // reads it. Differences must be taken with ClockDiff, which is safe at wrap-around.
    std::int32_t MillisecondClock();
    // The tick count at which the timer whose handler is running now was due; empty outside
    // timer handlers.
    std::optional<std::uint32_t> RunningTimerDue() const { return FRunningDue; }
    // The timer whose handler is running now, or nothing outside timer handlers.
    const TTimer* RunningTimer() const { return FRunningTimer; }

    // Used by timers.
    void RegisterTimer(TTimer* timer);
    void UnregisterTimer(TTimer* timer);
    void RunTimerHandler(TTimer& timer, std::int64_t due);
    // The earliest due time of an active timer, if any.
    std::optional<std::int64_t> NextTimerDue() const;

private:
    void HandleEvent(const backend::Event& event) override;
    // What the backend runs while the window system holds the GUI thread in a modal loop.
    std::uint32_t RunDue() override;
    // The milliseconds until the next timer is due, at most `limit`; `limit` when none runs.
    std::uint32_t MsUntilNextTimer(std::uint32_t limit);
    void FireDueTimers();
    void PaintForms();
    void AddForm(TForm* form);

    std::string FTitle;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FInitialized = false;
    std::vector<TTimer*> FTimers;
    std::optional<std::uint32_t> FRunningDue;
    const TTimer* FRunningTimer = nullptr;
    std::uint32_t FStartTick = 0;
    std::uint32_t FLastTick = 0;
    std::int64_t FNow = 0;
};

// The one application object of the program.
extern TApplication* Application;

// A difference of two millisecond-clock readings that stays right when the clock wraps.
inline std::int32_t ClockDiff(std::int32_t later, std::int32_t earlier)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}

template <typename T>
void TApplication::CreateForm(T*& reference)
{
    void* storage = ::operator new(sizeof(T));
    reference = static_cast<T*>(storage);
    try {
        new (storage) T(this);
    } catch (...) {
        reference = nullptr;
        ::operator delete(storage);
        throw;
    }
    AddForm(reference);
}

}  // namespace tk
