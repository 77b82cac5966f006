#pragma once
// The main window: the pendulum control above a row of five buttons, and the two titles that
// show the tempo. Besides the mouse, keys drive it: Space starts and stops the beat as the
// Start/Stop button does, Up and Down step the tempo by 1, Page Up and Page Down by 10, T taps
// the tempo, and F1 asks for help as the help button does. Keys do nothing while a mouse button
// is held on the pendulum, which then owns the beat. While a drag has caught the weight, a tip
// beside the pointer shows the tempo the weight is at; the titles still change at the release.
// Each button has a hint naming what it does and its key. The digit keys 1 to 9 set as many beats
// a bar (the first beat of every bar plays the accented click), 0 sets 10, and B steps the beats
// a bar up by one, from 12 round to 1; + (or =) and - step the click's volume by 10 per cent. A
// short tip shows what these keys set.

#include <string>

#include "app/TTapTempo.h"
#include "control/TTempaBazVer.h"
#include "toolkit/controls/Form.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/controls/SpeedButton.h"
#include "toolkit/core/Timer.h"

class TFormTempa : public tk::TForm {
public:
    // Applies the layout, restores the remembered settings (or centres the window) and sets
    // both titles from the tempo.
    explicit TFormTempa(tk::TComponent* AOwner);
    // Writes the settings first when they are remembered.
    ~TFormTempa() override;

    // Published: the layout binds these by name.
    TTempaBazVer* Tempa = nullptr;
    tk::TPanel* PanelButtons = nullptr;
    tk::TSpeedButton* SpeedButtonSound = nullptr;
    tk::TSpeedButton* SpeedBlic = nullptr;
    tk::TSpeedButton* SpeedButtonStart = nullptr;
    tk::TSpeedButton* SpeedButtonSave = nullptr;
    tk::TSpeedButton* SpeedButtonHelp = nullptr;

    void TempaChangeFrequencyMouse(tk::TObject* Sender);
    void SpeedButtonStartClick(tk::TObject* Sender);
    void SpeedButtonSoundClick(tk::TObject* Sender);
    void SpeedBlicClick(tk::TObject* Sender);
    void SpeedButtonSaveClick(tk::TObject* Sender);
    void SpeedButtonHelpClick(tk::TObject* Sender);
    void FormKeyDown(tk::TObject* Sender, tk::TKey Key, bool Repeat);
    void FormShowHint(std::string& HintStr, tk::TControl* HintControl);
    void TempaMouseMove(tk::TObject* Sender, tk::TShiftState Shift, int X, int Y);
    void TempaMouseUp(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y);

    bool RememberSettings() const { return FRememberSettings; }

private:
    void ApplyLayout();
    void SaveSettings();
    void LoadSettings();
    void ForgetSettings();
    // Moves the tempo that the titles show by `steps` beats per minute, within 1 to 500.
    void StepTempo(std::int32_t steps);
    // Sets a whole tempo, clamped to 1 to 500, as dragging the weight sets it, and shows it in
    // the titles at once.
    void SetWholeTempo(std::int32_t tempo);
    // Sets the beats a bar (1 to 12) and the volume (0 to 100 per cent), clamped, and shows them
    // in the short tip.
    void SetBeatsPerBar(std::int32_t beats);
    void StepVolume(std::int32_t steps);
    // Shows `text` in the tip for a short while, over the pendulum's top-left corner.
    void ShowShortTip(const std::string& text);
    void ShortTipTimer(tk::TObject* Sender);
    // Reads the beats a bar and the volume that the settings hold besides the rest.
    void LoadMeterAndVolume();

    bool FRememberSettings = false;
    TTapTempo FTapTempo;
    // Hides the short tip; made when the tip first shows.
    tk::TTimer* FShortTipTimer = nullptr;
    std::string FShortTip;
};

// The one main window.
extern TFormTempa* FormTempa;

// The help file's name, opened from the current folder.
inline constexpr const char* HelpFileName = "METRONOMEHELP.HLP";
// The sound button's hint, and what it adds while no sound device is open.
inline constexpr const char* SoundHint = "Click on/off";
inline constexpr const char* NoSoundDeviceHint = " - no sound device is open";

// How long the short tip of the volume and the beats a bar shows, in ms.
inline constexpr std::uint32_t ShortTipMs = 1500;
// The volume keys' step, in per cent.
inline constexpr std::int32_t VolumeStep = 10;
// The Start/Stop hint, and the meter's words; at one beat a bar the hint says no more.
inline constexpr const char* StartHint = "Start/Stop (Space)";
std::string MeterText(std::int32_t beatsPerBar);
std::string VolumeText(std::int32_t volume);

// The help written for this program, shipped beside the executable or in the folder of the
// application's help file.
inline constexpr const char* HelpDocumentName = "metronome-help.html";

// The document that help opens: the help file in the current folder when it exists there; else
// the shipped help document, looked for in the program's folder and then in the folder of the
// application's help file; else the help file's bare name, as when it exists.
std::string HelpDocument();
