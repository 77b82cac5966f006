#include "toolkit/core/Application.h"

#include <algorithm>
#include <array>

#include "toolkit/controls/Form.h"
#include "toolkit/core/Timer.h"
#include "toolkit/graphics/Color.h"

namespace tk {

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr)
{
    Application = this;
}

TApplication::~TApplication()
{
    // The forms go first, while timers, the clock and the backend still serve them.
    DestroyComponents();
    if (FInitialized) {
        backend::Current().SetLoopClient(nullptr);
        backend::Current().Shutdown();
    }
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    if (FInitialized)
        return;
    backend::Current().Init();
    backend::Current().SetLoopClient(this);
    // The desktop's button face, which the graphics resolve without asking the backend again.
    SetButtonFaceColor(backend::Current().ButtonFaceColor());
    FInitialized = true;
    FStartTick = backend::Current().TickCount();
    FLastTick = FStartTick;
    FNow = FStartTick;
}

void TApplication::SetTitle(const std::string& value)
{
    FTitle = value;
    if (FInitialized)
        backend::Current().SetApplicationTitle(value);
}

void TApplication::AddForm(TForm* form)
{
    if (!FMainForm)
        FMainForm = form;
}

std::int64_t TApplication::Now()
{
    const std::uint32_t tick = backend::Current().TickCount();
    FNow += static_cast<std::uint32_t>(tick - FLastTick);
    FLastTick = tick;
    return FNow;
}

std::int32_t TApplication::MillisecondClock()
{
    Now();
    return static_cast<std::int32_t>(FLastTick - FStartTick);
}

void TApplication::RegisterTimer(TTimer* timer)
{
    FTimers.push_back(timer);
}

void TApplication::UnregisterTimer(TTimer* timer)
{
    auto it = std::find(FTimers.begin(), FTimers.end(), timer);
    if (it != FTimers.end())
        FTimers.erase(it);
}

std::optional<std::int64_t> TApplication::NextTimerDue() const
{
    std::optional<std::int64_t> next;
    for (const TTimer* t : FTimers) {
        if (t->IsActive() && (!next || t->NextDue() < *next))
            next = t->NextDue();
    }
    return next;
}

void TApplication::RunTimerHandler(TTimer& timer, std::int64_t due)
{
    // The handler may change or destroy the timer: run a copy of it.
    const TNotifyEvent handler = timer.GetOnTimer();
    const auto saved = FRunningDue;
    const TTimer* savedTimer = FRunningTimer;
    FRunningDue = static_cast<std::uint32_t>(due);
    FRunningTimer = &timer;
    try {
        handler(&timer);
    } catch (...) {
        FRunningDue = saved;
        FRunningTimer = savedTimer;
        throw;
    }
    FRunningDue = saved;
    FRunningTimer = savedTimer;
}

void TApplication::FireDueTimers()
{
    // Each timer that is due fires once a turn, the earliest due first (creation order on a tie).
    // This runs on every turn of the loop, so the due timers are gathered on the stack; the
    // program has a handful of timers, and only a turn with more than fit there would allocate.
    struct TDue {
        std::int64_t Due;
        std::size_t Index;
        TTimer* Timer;
    };
    constexpr std::size_t FixedCount = 32;
    std::array<TDue, FixedCount> fixedDue;
    std::vector<TDue> moreDue;
    std::size_t count = 0;
    const std::int64_t now = Now();
    for (std::size_t i = 0; i < FTimers.size(); ++i) {
        TTimer* t = FTimers[i];
        if (!t->IsActive() || t->NextDue() > now)
            continue;
        const TDue entry{t->NextDue(), i, t};
        if (count < FixedCount) {
            fixedDue[count] = entry;
        } else {
            if (count == FixedCount)
                moreDue.assign(fixedDue.begin(), fixedDue.end());
            moreDue.push_back(entry);
        }
        ++count;
    }
    if (count == 0)
        return;
    TDue* due = count <= FixedCount ? fixedDue.data() : moreDue.data();
    std::sort(due, due + count, [](const TDue& a, const TDue& b) {
        return a.Due != b.Due ? a.Due < b.Due : a.Index < b.Index;
    });
    for (std::size_t k = 0; k < count; ++k) {
        TTimer* t = due[k].Timer;
        // A handler that ran before may have destroyed this timer.
        if (std::find(FTimers.begin(), FTimers.end(), t) == FTimers.end())
            continue;
        t->Fire(now);
    }
}

void TApplication::PaintForms()
{
    for (int i = 0; i < GetComponentCount(); ++i) {
        if (auto* form = dynamic_cast<TForm*>(GetComponent(i)))
            form->PaintPending();
    }
}

void TApplication::ProcessMessages()
{
    FireDueTimers();
    PaintForms();
}

void TApplication::HandleMessage(std::uint32_t maxWaitMs)
{
    ProcessMessages();
    if (FTerminated)
        return;
    backend::Current().WaitEvents(MsUntilNextTimer(maxWaitMs), *this);
}

std::uint32_t TApplication::MsUntilNextTimer(std::uint32_t limit)
{
    const auto next = NextTimerDue();
    if (!next)
        return limit;
    const std::int64_t until = *next - Now();
    return until <= 0 ? 0u : static_cast<std::uint32_t>(std::min<std::int64_t>(until, limit));
}

std::uint32_t TApplication::RunDue()
{
    ProcessMessages();
    if (!NextTimerDue())
        return backend::LoopClient::NoTimerDue;
    return MsUntilNextTimer(backend::LoopClient::NoTimerDue - 1);
}

void TApplication::HandleEvent(const backend::Event& event)
{
    if (FMainForm)
        FMainForm->HandleEvent(event);
}

std::string TApplication::ProgramFolder() const
{
    return backend::Current().ProgramFolder();
}

void TApplication::Run()
{
    if (FMainForm)
        FMainForm->Show();
    while (!FTerminated)
        HandleMessage(1000);
}

void TApplication::ShowException(const Exception& e)
{
    std::string title = FTitle;
    if (title.empty())
        title = "metronome";
    backend::Current().ShowMessage(title, e.Message());
}

}  // namespace tk
