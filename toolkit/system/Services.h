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
constexpr std::uint32_t SND_RESOURCE = 0x00040004;

// Asks the backend to play the program's sound resource `name` (type "WAVE") in the background
// and returns at once. Only resource requests are taken: a null name, another module or flags
// without SND_RESOURCE return false and play nothing. True says the request was handed on, not
// that a sound was heard: which names a backend can play is its own (backend::PlaySound), and
// the flags beyond SND_RESOURCE are not passed on. When called from a timer handler, the sound
// belongs at that tick's due time; when that timer has a click track (TClickTrack) of this
// sound or its accent, switched on, the request is the track's own click, which a backend with a sample clock
// has placed on the grid already.
bool PlaySound(const char* name, HINSTANCE module, std::uint32_t flags);

constexpr int SW_SHOWNORMAL = 1;
// Asks the shell, through the backend, to open a document. The shell's answer does not come
// back: the result is always 42, a value above 32, which reads as success on Windows, and no
// failure is reported. The program does not look at it.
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
