// The list views: one data file in the order of one key, with buttons to add,
// change and delete records through the file's form. The business and
// personal lists also open their contact's on-line services and phones.
#pragma once

void BusShowByName();
void BusShowByCompany();
void PerShowByName();
void RepShowByName();
void RepShowByParty();
void RepShowByState();
void ExeShowByDept();
void ExeShowByName();
void SenShowByName();
void SenShowByParty();
void SenShowByState();
void BusShowOLS();
void PerShowOLS();
void BusShowPhones();
void PerShowPhones();
