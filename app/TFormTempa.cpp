#include "app/TFormTempa.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "toolkit/backend/Backend.h"
#include "toolkit/core/Application.h"
#include "toolkit/formats/IconReader.h"
#include "toolkit/resources/LoadBitmapResource.h"
#include "toolkit/settings/Registry.h"
#include "toolkit/system/Services.h"

using namespace tk;

TFormTempa* FormTempa = nullptr;

namespace {

constexpr const char* SettingsKey = "Software\\Lumko\\Tempa";
constexpr const char* MakerKey = "Software\\Lumko";

// Stored positions are kept within the 16-bit coordinate range of window systems: a damaged
// value beyond it would overflow the window's screen arithmetic. A stored size is cut to the
// largest display (the widest and the tallest of them), beyond which no window is of use; a
// damaged value beyond it would ask for a client surface of gigantic size, which fails after the
// bounds have changed, and then at every later start, since the window writes its bounds back
// when it closes.
constexpr std::int32_t MinStoredPosition = -32768;
constexpr std::int32_t MaxStoredPosition = 32767;

// A window can be grabbed by its title bar when the title bar's middle row lies on a display for
// this many pixels at least.
constexpr std::int32_t GrabWidth = 40;

// The first start's place: centred horizontally on the primary screen, at the layout's top.
constexpr std::int32_t FirstStartTop = 106;

std::int32_t StoredPosition(std::int32_t v)
{
    return std::clamp(v, MinStoredPosition, MaxStoredPosition);
}

// The widest and the tallest display; the layout's window size when no display is known.
TPoint LargestDisplay()
{
    TPoint largest{0, 0};
    for (std::int32_t i = 0; i < backend::Current().DisplayCount(); ++i) {
        const backend::Rect d = backend::Current().DisplayBounds(i);
        largest.x = std::max(largest.x, d.width);
        largest.y = std::max(largest.y, d.height);
    }
    if (largest.x <= 0 || largest.y <= 0)
        return TPoint{134, 460};
    return largest;
}

// Whether a window with these outer bounds and this frame can be grabbed by its title bar on
// some display.
bool TitleBarOnADisplay(const TRect& window, const backend::Insets& frame)
{
    const std::int64_t row = static_cast<std::int64_t>(window.Top) + frame.top / 2;
    const std::int64_t need = std::min<std::int64_t>(GrabWidth, window.Width());
    for (std::int32_t i = 0; i < backend::Current().DisplayCount(); ++i) {
        const backend::Rect d = backend::Current().DisplayBounds(i);
        if (row < d.top || row >= static_cast<std::int64_t>(d.top) + d.height)
            continue;
        const std::int64_t left = std::max<std::int64_t>(window.Left, d.left);
        const std::int64_t right =
            std::min<std::int64_t>(static_cast<std::int64_t>(window.Left) + window.Width(),
                                   static_cast<std::int64_t>(d.left) + d.width);
        if (right - left >= need)
            return true;
    }
    return false;
}

// The stored tempo as a float within the range that dragging the weight keeps (1 to 500 beats
// per minute), which holds every tempo the window writes. A damaged value below it would make
// a beat minutes or days apart and the title "0/min"; one beyond the range of a float cannot
// be narrowed at all. What is not a positive number becomes 0, for which the control keeps
// its present beat interval.
float StoredTempo(double v)
{
    if (!(v > 0.0))
        return 0.0f;
    return static_cast<float>(std::clamp(v, 1.0, 500.0));
}

// The tempos that keys and taps set.
constexpr std::int32_t MinWholeTempo = 1;
constexpr std::int32_t MaxWholeTempo = 500;

// The tempo that the titles show after SetFrequency(tempo): the beat interval's tempo, held as a
// float and truncated. Above 248 some whole tempos share an interval with the next ones and read
// back higher.
std::int32_t ShownTempo(std::int32_t tempo)
{
    const std::int64_t interval = BeatIntervalFor(static_cast<float>(tempo));
    return static_cast<std::int32_t>(static_cast<float>(60000.0L / static_cast<long double>(interval)));
}

bool IsFile(const std::filesystem::path& p)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

TBitmap Glyph(const char* name)
{
    TBitmap b;
    LoadBitmapResource(b, name);
    return b;
}

TSpeedButton* MakeButton(TFormTempa* form, TPanel* parent, const char* name, TRect bounds)
{
    auto* b = new TSpeedButton(form);
    b->Name = name;
    b->SetParent(parent);
    b->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    return b;
}

}  // namespace

TFormTempa::TFormTempa(TComponent* AOwner) : TForm(AOwner)
{
    ApplyLayout();
    FRememberSettings = false;
    LoadSettings();
    TempaChangeFrequencyMouse(this);
}

TFormTempa::~TFormTempa()
{
    // The settings are written while the control and the buttons still exist.
    if (FRememberSettings)
        SaveSettings();
}

void TFormTempa::ApplyLayout()
{
    // The stored form: bounds and properties in the order they were stored, with the form and
    // its children loading, so that constraints act and alignment is done only at the end.
    BeginLoading();
    Name = "FormTempa";
    SetBounds(297, 106, 134, 460);
    SetCaption("Metronome");
    Color = clBtnFace;
    Constraints().SetMinWidth(134);
    const TIconImage icon = LoadIconResource("MAINICON");
    SetIcon(icon.Pixels, icon.Width, icon.Height);

    Tempa = new TTempaBazVer(this);
    Tempa->Name = "Tempa";
    Tempa->BeginLoading();
    Tempa->SetParent(this);
    Tempa->SetLeft(0);
    Tempa->SetTop(0);
    Tempa->SetWidth(126);
    Tempa->SetHeight(411);
    Tempa->SetAlign(TAlign::alClient);
    Tempa->Constraints().SetMaxHeight(560);
    Tempa->Constraints().SetMaxWidth(812);
    Tempa->Constraints().SetMinHeight(105);
    Tempa->Constraints().SetMinWidth(105);
    {
        TBitmap designPicture;
        LoadBitmapResource(designPicture, "TEMPA_PICTURE");
        Tempa->SetPicture(designPicture);
    }
    Tempa->SetFrequency(60.0f);
    Tempa->OnChangeFrequencyMouse = Bind(this, &TFormTempa::TempaChangeFrequencyMouse);
    Tempa->OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
        TempaMouseMove(sender, shift, x, y);
    };
    Tempa->OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        TempaMouseUp(sender, button, shift, x, y);
    };

    PanelButtons = new TPanel(this);
    PanelButtons->Name = "PanelButtons";
    PanelButtons->BeginLoading();
    PanelButtons->SetParent(this);
    PanelButtons->SetBounds(0, 411, 126, 22);
    PanelButtons->SetAlign(TAlign::alBottom);
    PanelButtons->BevelOuter = TBevelCut::bvNone;

    SpeedButtonSound = MakeButton(this, PanelButtons, "SpeedButtonSound", Bounds(0, 0, 23, 22));
    SpeedButtonSound->SetGroupIndex(1);
    SpeedButtonSound->SetAllowAllUp(true);
    SpeedButtonSound->SetDown(true);
    SpeedButtonSound->SetGlyph(Glyph("GLYPH_SOUND"));
    SpeedButtonSound->OnClick = Bind(this, &TFormTempa::SpeedButtonSoundClick);

    SpeedBlic = MakeButton(this, PanelButtons, "SpeedBlic", Bounds(23, 0, 23, 22));
    SpeedBlic->SetGroupIndex(2);
    SpeedBlic->SetAllowAllUp(true);
    SpeedBlic->SetDown(true);
    SpeedBlic->SetGlyph(Glyph("GLYPH_BLIC"));
    SpeedBlic->OnClick = Bind(this, &TFormTempa::SpeedBlicClick);

    SpeedButtonStart = MakeButton(this, PanelButtons, "SpeedButtonStart", Bounds(46, 0, 34, 22));
    SpeedButtonStart->SetAnchors(akLeft | akTop | akRight);
    SpeedButtonStart->SetCaption("Stop");
    SpeedButtonStart->Font().Bold = true;
    SpeedButtonStart->Font().Color = clWindowText;
    SpeedButtonStart->OnClick = Bind(this, &TFormTempa::SpeedButtonStartClick);

    SpeedButtonSave = MakeButton(this, PanelButtons, "SpeedButtonSave", Bounds(80, 0, 23, 22));
    SpeedButtonSave->SetAnchors(akTop | akRight);
    SpeedButtonSave->SetGroupIndex(3);
    SpeedButtonSave->SetAllowAllUp(true);
    SpeedButtonSave->SetDown(false);
    SpeedButtonSave->SetGlyph(Glyph("GLYPH_SAVE"));
    SpeedButtonSave->OnClick = Bind(this, &TFormTempa::SpeedButtonSaveClick);

    SpeedButtonHelp = MakeButton(this, PanelButtons, "SpeedButtonHelp", Bounds(103, 0, 23, 22));
    SpeedButtonHelp->SetAnchors(akTop | akRight);
    SpeedButtonHelp->SetFlat(true);
    SpeedButtonHelp->SetGlyph(Glyph("GLYPH_HELP"));
    SpeedButtonHelp->OnClick = Bind(this, &TFormTempa::SpeedButtonHelpClick);

    OnKeyDown = [this](TObject* sender, TKey key, bool repeat) { FormKeyDown(sender, key, repeat); };

    // The buttons' hints name what each does and its key.
    const std::pair<TSpeedButton*, const char*> hints[] = {
        {SpeedButtonSound, SoundHint},  {SpeedBlic, "Swing on/off"},
        {SpeedButtonStart, StartHint},  {SpeedButtonSave, "Remember the settings"},
        {SpeedButtonHelp, "Help (F1)"},
    };
    for (const auto& [button, hint] : hints) {
        button->Hint = hint;
        button->ShowHint = true;
    }
    OnShowHint = [this](std::string& hintStr, TControl* control) { FormShowHint(hintStr, control); };

    // Loading ends: the alignment fits the control and the panel to the client area.
    EndLoading();
}

// ---- The titles --------------------------------------------------------------------------------

void TFormTempa::TempaChangeFrequencyMouse(TObject*)
{
    const auto tempo = static_cast<long long>(Tempa->GetFrequency());
    Application->SetTitle("Metronome " + std::to_string(tempo) + "/min");
    FormTempa->SetCaption(std::to_string(static_cast<long long>(Tempa->GetFrequency())) + "/min");
}

void TFormTempa::FormShowHint(std::string& HintStr, TControl* HintControl)
{
    if (HintControl == SpeedButtonSound && !backend::Current().SoundOutputOpen())
        HintStr += NoSoundDeviceHint;
    if (HintControl == SpeedButtonStart && Tempa->GetBeatsPerBar() > 1)
        HintStr += " - " + MeterText(Tempa->GetBeatsPerBar());
}

std::string MeterText(std::int32_t beatsPerBar)
{
    return beatsPerBar == 1 ? "1 beat a bar" : std::to_string(beatsPerBar) + " beats a bar";
}

std::string VolumeText(std::int32_t volume)
{
    return "Volume " + std::to_string(volume) + "%";
}

// ---- The drag's tip ----------------------------------------------------------------------------

// The control has done its own work when its public mouse events fire: the weight is caught or
// not, and the tempo is the one the weight is at.
void TFormTempa::TempaMouseMove(TObject*, TShiftState, int X, int Y)
{
    if (!Tempa->WeightGrabbed())
        return;
    const TPoint origin = Tempa->ClientOrigin();
    HintWindow().ActivateHint(ClientToScreen(TPoint{origin.x + X, origin.y + Y}),
                              std::to_string(static_cast<long long>(Tempa->GetFrequency())) + "/min");
}

void TFormTempa::TempaMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    HintWindow().ReleaseHint();
}

// ---- The transport buttons and help ------------------------------------------------------------

void TFormTempa::SpeedButtonStartClick(TObject*)
{
    if (Tempa->GetBeat()) {
        SpeedButtonStart->SetCaption("Start");
    } else {
        SpeedButtonStart->SetCaption("Stop");
        // Starting with both the click and the swing off switches both on.
        if (!Tempa->GetRunTempa() && !Tempa->GetSoundOfImpact()) {
            Tempa->SetRunTempa(true);
            Tempa->SetSoundOfImpact(true);
            SpeedButtonSound->SetDown(true);
            SpeedBlic->SetDown(true);
        }
    }
    Tempa->SetBeat(!Tempa->GetBeat());
}

void TFormTempa::SpeedButtonSoundClick(TObject*)
{
    Tempa->SetSoundOfImpact(!Tempa->GetSoundOfImpact());
    // With the swing off, the beat does not run silently and still.
    if (!Tempa->GetRunTempa()) {
        Tempa->SetBeat(false);
        SpeedButtonStart->SetCaption("Start");
    }
}

void TFormTempa::SpeedBlicClick(TObject*)
{
    Tempa->SetRunTempa(!Tempa->GetRunTempa());
    if (!Tempa->GetSoundOfImpact()) {
        Tempa->SetBeat(false);
        SpeedButtonStart->SetCaption("Start");
    }
}

void TFormTempa::SpeedButtonHelpClick(TObject*)
{
    ShellExecute(this, "open", HelpDocument().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::string HelpDocument()
{
    if (IsFile(HelpFileName))
        return HelpFileName;
    const std::string folders[] = {Application->ProgramFolder(),
                                   std::filesystem::path(Application->HelpFile).parent_path().string()};
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        const std::filesystem::path document = std::filesystem::path(folder) / HelpDocumentName;
        if (IsFile(document))
            return document.string();
    }
    return HelpFileName;
}

// ---- Keys --------------------------------------------------------------------------------------

void TFormTempa::FormKeyDown(TObject*, TKey Key, bool Repeat)
{
    // While a mouse button is held on the pendulum the drag owns the beat, as it owns the mouse.
    if (Tempa->Dragging())
        return;
    switch (Key) {
    case vkUp:
        StepTempo(1);
        break;
    case vkDown:
        StepTempo(-1);
        break;
    case vkPrior:
        StepTempo(10);
        break;
    case vkNext:
        StepTempo(-10);
        break;
    case vkOemPlus:
    case vkAdd:
        StepVolume(1);
        break;
    case vkOemMinus:
    case vkSubtract:
        StepVolume(-1);
        break;
    default:
        break;
    }
    // A held key repeats the steps of the tempo and the volume, not a press of Start/Stop, help,
    // a tap or a choice of the beats a bar.
    if (Repeat)
        return;
    if (Key >= '1' && Key <= '9')
        SetBeatsPerBar(Key - '0');
    else if (Key >= vkNumpad0 + 1 && Key <= vkNumpad0 + 9)
        SetBeatsPerBar(Key - vkNumpad0);
    else if (Key == '0' || Key == vkNumpad0)
        SetBeatsPerBar(10);
    else if (Key == 'B')
        SetBeatsPerBar(Tempa->GetBeatsPerBar() % static_cast<std::int32_t>(TClickTrack::MaxBeatsPerBar) + 1);
    switch (Key) {
    case vkSpace:
        SpeedButtonStartClick(SpeedButtonStart);
        break;
    case vkF1:
        SpeedButtonHelpClick(SpeedButtonHelp);
        break;
    case 'T':
        if (const std::int32_t tempo = FTapTempo.Tap(Application->MillisecondClock()); tempo > 0)
            SetWholeTempo(tempo);
        break;
    default:
        break;
    }
}

void TFormTempa::StepTempo(std::int32_t steps)
{
    // From the tempo the titles show. Where neighbouring tempos share a beat interval (above 248)
    // a step of one would show the same tempo again, or even, going down, set one that reads
    // back higher: the step goes on to the next tempo that shows another number.
    const auto shown = static_cast<std::int32_t>(Tempa->GetFrequency());
    std::int32_t tempo = std::clamp(shown + steps, MinWholeTempo, MaxWholeTempo);
    const std::int32_t direction = steps > 0 ? 1 : -1;
    while (tempo != shown && ShownTempo(tempo) == shown && tempo + direction >= MinWholeTempo &&
           tempo + direction <= MaxWholeTempo)
        tempo += direction;
    if (ShownTempo(tempo) == shown)
        return;
    SetWholeTempo(tempo);
}

void TFormTempa::SetWholeTempo(std::int32_t tempo)
{
    Tempa->SetFrequency(static_cast<float>(std::clamp(tempo, MinWholeTempo, MaxWholeTempo)));
    TempaChangeFrequencyMouse(this);
}

// ---- Beats a bar and volume --------------------------------------------------------------------

void TFormTempa::SetBeatsPerBar(std::int32_t beats)
{
    Tempa->SetBeatsPerBar(beats);
    ShowShortTip(MeterText(Tempa->GetBeatsPerBar()));
}

void TFormTempa::StepVolume(std::int32_t steps)
{
    Tempa->SetVolume(std::clamp(Tempa->GetVolume() + steps * VolumeStep, 0, 100));
    ShowShortTip(VolumeText(Tempa->GetVolume()));
}

void TFormTempa::ShowShortTip(const std::string& text)
{
    if (!FShortTipTimer) {
        FShortTipTimer = new TTimer(this);
        FShortTipTimer->SetEnabled(false);
        FShortTipTimer->SetOnTimer(Bind(this, &TFormTempa::ShortTipTimer));
    }
    // A key has no pointer place: the tip goes over the pendulum's top-left corner, where it
    // hides no button.
    FShortTip = text;
    HintWindow().ActivateHint(ClientToScreen(Tempa->ClientOrigin()), text);
    FShortTipTimer->SetEnabled(false);
    FShortTipTimer->SetInterval(ShortTipMs);
    FShortTipTimer->SetEnabled(true);
}

void TFormTempa::ShortTipTimer(TObject*)
{
    FShortTipTimer->SetEnabled(false);
    // A button's hint may have taken the tip since; that one goes by its own rules.
    if (HintWindow().Showing() && HintWindow().Caption() == FShortTip)
        HintWindow().ReleaseHint();
    FShortTip.clear();
}

// ---- Remembered settings -----------------------------------------------------------------------

void TFormTempa::SpeedButtonSaveClick(TObject*)
{
    FRememberSettings = !FRememberSettings;
    if (FRememberSettings)
        SaveSettings();
    else
        ForgetSettings();
}

void TFormTempa::SaveSettings()
{
    try {
        TRegistry reg;
        if (!reg.OpenKey(SettingsKey, true))
            return;
        const double frequency = Tempa->GetFrequency();
        reg.WriteBinaryData("Frequency", &frequency, sizeof frequency);
        reg.WriteInteger("Top", FormTempa->GetTop());
        reg.WriteInteger("Left", FormTempa->GetLeft());
        reg.WriteInteger("Height", FormTempa->GetHeight());
        reg.WriteInteger("Width", FormTempa->GetWidth());
        reg.WriteInteger("Beat", Tempa->GetBeat() ? 1 : 0);
        reg.WriteInteger("RunTempa", Tempa->GetRunTempa() ? 1 : 0);
        reg.WriteInteger("SoundOfImpact", Tempa->GetSoundOfImpact() ? 1 : 0);
        reg.WriteInteger("BeatsPerBar", Tempa->GetBeatsPerBar());
        reg.WriteInteger("Volume", Tempa->GetVolume());
    } catch (...) {
        // Whatever was written stays; the window tries again when it closes.
    }
}

void TFormTempa::LoadSettings()
{
    try {
        TRegistry reg;
        if (!reg.KeyExists(SettingsKey)) {
            // No settings: the window starts horizontally centred on the primary screen.
            FormTempa->SetLeft(TScreen::Width() / 2 - 67);
            return;
        }
        if (!reg.OpenKey(SettingsKey, false))
            return;
        FRememberSettings = true;
        SpeedButtonSave->SetDown(true);
        double frequency = 0;
        reg.ReadBinaryData("Frequency", &frequency, sizeof frequency);
        Tempa->SetFrequency(StoredTempo(frequency));
        Tempa->SetRunTempa(reg.ReadInteger("RunTempa") != 0);
        SpeedBlic->SetDown(Tempa->GetRunTempa());
        Tempa->SetSoundOfImpact(reg.ReadInteger("SoundOfImpact") != 0);
        SpeedButtonSound->SetDown(Tempa->GetSoundOfImpact());
        Tempa->SetBeat(reg.ReadInteger("Beat") != 0);
        SpeedButtonStart->SetCaption(Tempa->GetBeat() ? "Stop" : "Start");
        const TPoint largest = LargestDisplay();
        FormTempa->SetTop(StoredPosition(reg.ReadInteger("Top")));
        FormTempa->SetLeft(StoredPosition(reg.ReadInteger("Left")));
        FormTempa->SetHeight(std::min(reg.ReadInteger("Height"), largest.y));
        FormTempa->SetWidth(std::min(reg.ReadInteger("Width"), largest.x));
    } catch (...) {
        // Reading stops at the first value that is missing or of the wrong type or size;
        // everything applied before it stays.
    }
    if (FRememberSettings)
        LoadMeterAndVolume();
    // A window remembered where no display shows its title bar (a display since removed, a
    // damaged value) could be neither seen nor moved, and would be written back so at its end.
    if (FRememberSettings && !TitleBarOnADisplay(FormTempa->BoundsRect(), FormTempa->FrameInsets())) {
        FormTempa->SetTop(FirstStartTop);
        FormTempa->SetLeft(TScreen::Width() / 2 - FormTempa->GetWidth() / 2);
    }
}

void TFormTempa::LoadMeterAndVolume()
{
    // Written after the other values, and missing from keys written before they existed: each
    // is read on its own, and one that is missing or not a whole number leaves its default.
    const std::pair<const char*, void (TTempaBazVer::*)(std::int32_t)> values[] = {
        {"BeatsPerBar", &TTempaBazVer::SetBeatsPerBar},
        {"Volume", &TTempaBazVer::SetVolume},
    };
    for (const auto& [name, set] : values) {
        try {
            TRegistry reg;
            if (reg.OpenKey(SettingsKey, false) && reg.ValueExists(name))
                (Tempa->*set)(reg.ReadInteger(name));  // out of range is clamped by the control
        } catch (...) {
        }
    }
}

void TFormTempa::ForgetSettings()
{
    try {
        TRegistry reg;
        if (!reg.KeyExists(SettingsKey))
            return;
        reg.DeleteKey(SettingsKey);
        if (!reg.OpenKey(MakerKey, false))
            return;
        TStringList names;
        reg.GetKeyNames(names);
        reg.CloseKey();
        if (names.GetCount() == 0)
            reg.DeleteKey(MakerKey);
    } catch (...) {
        // A deletion that fails leaves the key; nothing is reported.
    }
}
