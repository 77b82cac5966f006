// The program entry: initialise the application, create the main window, run the event loop,
// and show any error of the toolkit's class that escapes with the standard error display.

#include <memory>

#include "app/TFormTempa.h"
#include "platform/Application.h"

#ifdef _WIN32
#include <windows.h>
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
#else
int main()
#endif
{
    auto application = std::make_unique<tk::TApplication>();
    try {
        tk::Application->Initialize();
        tk::Application->SetTitle("");
        tk::Application->HelpFile = std::string(METRONOME_HELP_DIR) + "/" + HelpFileName;
        tk::Application->CreateForm(FormTempa);
        tk::Application->Run();
    } catch (const tk::Exception& e) {
        tk::Application->ShowException(e);
    }
    // Destroying the application destroys the main window, which writes the settings.
    application.reset();
    return 0;
}
