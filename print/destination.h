// The destination dialog of every report run: a port, FILE with a file name,
// or SCREEN; the user's decision is left in ReportDestination ("CANCEL" after
// Cancel).
#pragma once

void PrintDestination();
