#pragma once
// The main window: the pendulum control above a row of five buttons, and the two titles that
// show the tempo.

#include "control/TTempaBazVer.h"
#include "platform/Form.h"
#include "platform/Panel.h"
#include "platform/SpeedButton.h"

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

    bool RememberSettings() const { return FRememberSettings; }

private:
    void ApplyLayout();
    void SaveSettings();
    void LoadSettings();
    void ForgetSettings();

    bool FRememberSettings = false;
};

// The one main window.
extern TFormTempa* FormTempa;

// The help file's name, opened from the current folder.
inline constexpr const char* HelpFileName = "METRONOMEHELP.HLP";
