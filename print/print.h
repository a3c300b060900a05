// The print procedures of the main menu: mailing labels and Rolodex cards,
// each for every record of its file or for one chosen in a selection list.
#pragma once

void BusPrintAllLabels();
void BusPrintOneLabel();
void PerPrintAllLabels();
void PerPrintOneLabel();
void SenPrintAllLabels();
void SenPrintOneLabel();
void RepPrintAllLabels();
void RepPrintOneLabel();

void BusPrintAllCards();
void BusPrintOneCard();
void PerPrintAllCards();
void PerPrintOneCard();
