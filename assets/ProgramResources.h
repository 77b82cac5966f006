#pragma once
// The resources that the program carries, for its entry to install (tk::UseResources): the asset
// files of this folder compiled in; the Windows program reads the same files from its own module
// resources instead (backends/win32/Win32ResourceTable.cpp defines this there).

#include <span>

#include "toolkit/resources/Resources.h"

std::span<const tk::TResourceEntry> ProgramResources();
