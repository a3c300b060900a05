// The selection lists of the one-label and one-card reports: one file in one
// key order, Select and Cancel. On return the file's record buffer holds the
// chosen record, or is cleared (record number 0) when nothing was chosen.
#pragma once

void BusSelectForLabel();
void BusSelectForCard();
void PerSelectForLabel();
void PerSelectForCard();
void SenSelectForLabel();
void RepSelectForLabel();
