// The program's shared texts: the three lines of the message window and the
// destination of the current or next report run.
#pragma once

#include "platform/isam/fields.h"

extern vx::isam::StringField<45> MessageLine1;
extern vx::isam::StringField<45> MessageLine2;
// The third line holds up to 47 characters: the longest message line is shown whole.
extern vx::isam::StringField<47> MessageLine3;
extern vx::isam::StringField<64> ReportDestination;
