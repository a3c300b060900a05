// The report preview: the file named by ReportDestination in a full-screen
// scrolling list, from which its lines can be printed to a port; nothing is
// shown when ReportDestination is blank.
#pragma once

void PreviewReport();
