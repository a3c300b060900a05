// The program's shared texts: the three lines of the message window and the
// destination of the current or next report run.
#pragma once

#include "platform/isam/fields.h"

// The message lines are centred in 45 columns; each holds up to 47 characters,
// so that the two longest message lines (46 and 47) are shown whole.
extern vx::isam::StringField<47> MessageLine1;
extern vx::isam::StringField<47> MessageLine2;
extern vx::isam::StringField<47> MessageLine3;
extern vx::isam::StringField<64> ReportDestination;
