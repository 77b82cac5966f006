/*
 * Keeps a timer's deadline on the application's clock. The setters pass through UpdateTimer, which
 * decides afresh whether the timer runs and restarts its countdown; Fire moves the deadline on and
 * lets the application run the handler.
 */
#include "toolkit/core/Timer.h"

#include "toolkit/core/Application.h"
#include "toolkit/core/Exception.h"

namespace tk {

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    if (!Application)
        throw Exception("A timer needs the application object");
    Application->RegisterTimer(this);
}

TTimer::~TTimer()
{
    if (Application)
        Application->UnregisterTimer(this);
}

void TTimer::UpdateTimer()
{
    const bool wasActive = FActive;
    FActive = FEnabled && FInterval > 0 && static_cast<bool>(FOnTimer) && !IsDesigning();
    if (FActive)
        FDue = Application->Now() + FInterval;
    // Testing wasActive too reports a stop; a timer that stays inactive reports nothing.
    if (FScheduleListener && (FActive || wasActive))
        FScheduleListener->TimerScheduleChanged(*this);
}

void TTimer::SetInterval(std::uint32_t value)
{
    if (value == FInterval)
        return;
    FInterval = value;
    UpdateTimer();
}

void TTimer::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent value)
{
    FOnTimer = std::move(value);
    UpdateTimer();
}

void TTimer::Fire(std::int64_t now)
{
    if (!FActive || FDue > now)
        return;
    const std::int64_t due = FDue;
    // The next grid point after now; a handler that restarts the timer overrides it.
    const std::int64_t missed = (now - due) / FInterval;
    // With due 1000, interval 100 and now 1250, missed is 2 and the next deadline 1300. Setting it
    // before the handler runs keeps a restart made there.
    FDue = due + (missed + 1) * static_cast<std::int64_t>(FInterval);
    Application->RunTimerHandler(*this, due);
}

}  // namespace tk
