#pragma once
// The Windows headers as the Windows backend uses them. They define macros named after Win32's
// ANSI and wide variants (FindResource, PlaySound, ShellExecute), which would rename the
// toolkit's and the backend's own functions of the same names; those macros are removed here, and
// the backend calls the variants it wants by their full names.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <mmsystem.h>
#include <objbase.h>
#include <shellapi.h>

#undef FindResource
#undef PlaySound
#undef ShellExecute
#undef GetCurrentThreadId
