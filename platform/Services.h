#pragma once
// System services the program asks for: the sound player, the shell, the screen, the thread id
// and the registry of components for a visual designer.

#include <cstdint>
#include <string>
#include <vector>

namespace tk {

class TComponent;

// The program's own module, as the sound player's resource lookups name it.
using HINSTANCE = const void*;
HINSTANCE HInstance();

constexpr std::uint32_t SND_ASYNC = 0x0001;
constexpr std::uint32_t SND_NODEFAULT = 0x0002;
constexpr std::uint32_t SND_RESOURCE = 0x00040004;

// Plays a sound in the background. With SND_RESOURCE, `name` is a resource of type "WAVE" in
// `module`. When called from a timer handler, the sound belongs at that tick's due time; when
// that timer has a click track (TClickTrack) of this sound or accent, switched on, the request is the
// track's own click, which a backend with a sample clock has placed on the grid already.
// Returns at once.
bool PlaySound(const char* name, HINSTANCE module, std::uint32_t flags);

constexpr int SW_SHOWNORMAL = 1;
// Asks the shell to open a document. Returns what the shell answered (above 32 is success on
// Windows); nothing else reports a failure.
std::intptr_t ShellExecute(const void* ownerWindow, const char* operation, const char* file,
                           const char* parameters, const char* directory, int showCommand);

// The primary screen.
struct TScreen {
    static std::int32_t Width();
};

// The id of the calling thread; never 0.
std::uint32_t GetCurrentThreadId();

// Registration of a control class on a designer's palette page.
struct TRegisteredComponent {
    std::string Page;
    std::string ClassName;
    TComponent* (*Create)(TComponent* owner);
};
void RegisterComponent(const std::string& page, const std::string& className,
                       TComponent* (*create)(TComponent* owner));
const std::vector<TRegisteredComponent>& RegisteredComponents();

}  // namespace tk
