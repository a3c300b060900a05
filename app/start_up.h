// The program's start-up and entry, on the terminal main hands over.
#pragma once

#include "platform/screen/terminal.h"

// Clears the shared texts: the message lines and the report destination.
void ClearGlobalData();

// Runs the program on the terminal; the result is the exit code.
int RunProgram(vx::screen::Terminal& terminal);
