/*
 * Defines the shared texts once, for everything that includes the header.
 */
#include "shell/globals.h"

vx::isam::StringField<47> MessageLine1;
vx::isam::StringField<47> MessageLine2;
vx::isam::StringField<47> MessageLine3;
vx::isam::StringField<64> ReportDestination;
