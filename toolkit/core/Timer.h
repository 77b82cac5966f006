#pragma once
// A periodic timer served by the event loop on the GUI thread.
//
// A timer is active while it is enabled, has a positive interval and a handler. Activating it
// starts a countdown of one interval; a changed interval or handler restarts the countdown; an
// unchanged value changes nothing. A running timer keeps a deadline grid (due = start + k x
// interval), so it does not drift: a loop that comes late fires it once and goes on from the next
// grid point after the present time.

#include <cstdint>

#include "toolkit/core/Component.h"

namespace tk {

class TTimer;

// Told whenever a timer's deadline grid changes: it starts counting, restarts (a new interval or
// handler) or stops. Not told of the ticks themselves: a running grid goes on by itself.
class TTimerScheduleListener {
public:
    virtual void TimerScheduleChanged(const TTimer& timer) = 0;

protected:
    ~TTimerScheduleListener() = default;
};

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    std::uint32_t GetInterval() const { return FInterval; }
    void SetInterval(std::uint32_t value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool value);
    const TNotifyEvent& GetOnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent value);

    // Whether the timer is counting down now.
    bool IsActive() const { return FActive; }
    // The tick count at which the timer is next due (valid while active).
    std::int64_t NextDue() const { return FDue; }

    // Called by the event loop when the timer is due at or before `now`.
    void Fire(std::int64_t now);

    // One listener at a time, or none; it must outlive its registration.
    void SetScheduleListener(TTimerScheduleListener* listener) { FScheduleListener = listener; }
    TTimerScheduleListener* GetScheduleListener() const { return FScheduleListener; }

private:
    void UpdateTimer();

    std::uint32_t FInterval = 1000;
    bool FEnabled = true;
    TNotifyEvent FOnTimer;
    bool FActive = false;
    std::int64_t FDue = 0;
    TTimerScheduleListener* FScheduleListener = nullptr;
};

}  // namespace tk
