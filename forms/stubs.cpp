// Placeholders until the forms arrive: each drops the current record, as a
// cancelled form does.
#include "data/data_files.h"
#include "forms/forms.h"

void UpdateBusiness() { BUSINESS.get(0); }
void UpdatePersonal() { PERSONAL.get(0); }
void UpdateSenate() { SENATE.get(0); }
void UpdateHouse() { HOUSE.get(0); }
void UpdateExec() { EXECUTIVE.get(0); }
void BusUpdateOLS() { OLS.get(0); }
void PerUpdateOLS() { OLS.get(0); }
void BusUpdatePhones() { PHONES.get(0); }
void PerUpdatePhones() { PHONES.get(0); }
