/*
 * Offers Windows-style calls on top of the current backend, along with a process-wide list of
 * component classes. PlaySound does the most: it works out when the sound was due and whether a
 * click track already covers it. The list keeps registrations in call order, duplicates included,
 * and has no lock.
 */
#include "toolkit/system/Services.h"

#include <atomic>

#include "toolkit/backend/Backend.h"
#include "toolkit/core/Application.h"
#include "toolkit/core/NameCase.h"
#include "toolkit/core/Timer.h"
#include "toolkit/system/ClickTrack.h"

namespace tk {

HINSTANCE HInstance()
{
    // Only the address matters: it is non-null and the same on every call, so PlaySound can
    // compare handles with it.
    static const char module = 0;
    return &module;
}

bool PlaySound(const char* name, HINSTANCE module, std::uint32_t flags)
{
    // SND_RESOURCE has more than one bit set in the Windows API, so all its bits are compared; a
    // non-zero test would accept a partial match.
    if (!name || module != HInstance() || (flags & SND_RESOURCE) != SND_RESOURCE)
        return false;
    // Outside a timer's handler the sound is due now; inside one it keeps the timer's due time,
    // even if the handler runs late.
    std::uint32_t due = backend::Current().TickCount();
    bool onTrack = false;
    if (Application) {
        if (const auto running = Application->RunningTimerDue())
            due = *running;
        // The handler of a timer that a click track follows asks for the track's own click.
        if (const TTimer* timer = Application->RunningTimer()) {
            // A missing listener or one of another kind gives null, which leaves onTrack false.
            if (const auto* track = dynamic_cast<const TClickTrack*>(timer->GetScheduleListener()))
                onTrack = track->GetSound() &&
                          (SameName(track->GetSoundName(), name) ||
                           (!track->GetAccentName().empty() && SameName(track->GetAccentName(), name)));
        }
    }
    backend::Current().PlaySound(name, due, onTrack);
    return true;
}

std::intptr_t ShellExecute(const void*, const char* operation, const char* file, const char* parameters,
                           const char* directory, int showCommand)
{
    backend::Current().ShellOpen(operation ? operation : "", file ? file : "", parameters ? parameters : "",
                                 directory ? directory : "", showCommand);
    // The backend does not report the shell's answer; 42 stands for "handed over".
    constexpr std::intptr_t HandedOver = 42;
    // Windows callers take a result above 32 as success.
    return HandedOver;
}

std::int32_t TScreen::Width()
{
    return backend::Current().ScreenWidth();
}

std::uint32_t GetCurrentThreadId()
{
    // Ids are handed out in the order threads first ask, starting at 1.
    static std::atomic<std::uint32_t> next{1};
    // Set once per thread, at its first call; the atomic increment keeps two threads from getting
    // the same id.
    thread_local const std::uint32_t id = next.fetch_add(1);
    return id;
}

namespace {

std::vector<TRegisteredComponent>& Registry()
{
    // Built on first use, so registering works even from another file's static initialisers.
    static std::vector<TRegisteredComponent> registry;
    return registry;
}

}  // namespace

void RegisterComponent(const std::string& page, const std::string& className,
                       TComponent* (*create)(TComponent* owner))
{
    Registry().push_back(TRegisteredComponent{page, className, create});
}

const std::vector<TRegisteredComponent>& RegisteredComponents()
{
    // This is the live list: a later registration may reallocate it and invalidate iterators and
    // element references.
    return Registry();
}

}  // namespace tk
