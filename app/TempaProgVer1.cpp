// The program entry: install the native backend and the program's resources, initialise the
// application, create the main window, run the event loop, and show any error of the toolkit's
// class that escapes with the standard error display. The exit status is 0, or 1 when the program failed to
// start: an error that escaped before the main window was shown (no display to reach, a resource missing), so
// that a session or a script that started it can tell.

#include <memory>

#include "app/TFormTempa.h"
#include "assets/ProgramResources.h"
#include "backends/Native.h"
#include "toolkit/core/Application.h"

#ifdef _WIN32
#include <windows.h>
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
#else
int main()
#endif
{
    tk::UseResources(ProgramResources());
    backend::Install(&backend::Native());
    auto application = std::make_unique<tk::TApplication>();
    int status = 0;
    try {
        tk::Application->Initialize();
        tk::Application->SetTitle("");
        tk::Application->HelpFile = std::string(METRONOME_HELP_DIR) + "/" + HelpFileName;
        tk::Application->CreateForm(FormTempa);
        tk::Application->Run();
    } catch (const tk::Exception& e) {
        if (!FormTempa || !FormTempa->Showing())
            status = 1;
        tk::Application->ShowException(e);
    }
    // Destroying the application destroys the main window, which writes the settings.
    application.reset();
    return status;
}
