// The record forms: each adds, changes or deletes one record of its file, as
// the pending key code says (Ins add, Enter or the mouse selection change,
// Del delete), and leaves the outcome as the file's current record.
#pragma once

void UpdateBusiness();
void UpdatePersonal();
void UpdateSenate();
void UpdateHouse();
void UpdateExec();
void BusUpdateOLS();
void PerUpdateOLS();
void BusUpdatePhones();
void PerUpdatePhones();
