/*
 * Gathers the seven files and their buffers into one fixed table, which both the lookup by name
 * and the clearing of the buffers walk from the top, so its order is the order of clearing.
 */
#include "data/data_files.h"

#include <algorithm>
#include <cctype>

namespace {

// Record number fields and their keys, by their places in the declarations.
const DataFile kDataFiles[] = {
    {"BUSINESS", &BUSINESS, static_cast<BusRecord*>(&BUS), BUS.NOTES.bytes, 9, 1},
    {"EXECUTIVE", &EXECUTIVE, static_cast<ExeRecord*>(&EXE), EXE.NOTES.bytes, 5, 4},
    {"HOUSE", &HOUSE, static_cast<HouRecord*>(&HOU), HOU.NOTES.bytes, 10, 4},
    {"OLS", &OLS, static_cast<OlsRecord*>(&OLS), nullptr, -1, 0},
    {"PERSONAL", &PERSONAL, static_cast<PerRecord*>(&PER), PER.NOTES.bytes, 8, 1},
    {"PHONES", &PHONES, static_cast<PhoRecord*>(&PHO), nullptr, -1, 0},
    {"SENATE", &SENATE, static_cast<SenRecord*>(&SEN), SEN.NOTES.bytes, 9, 4},
};

// Texts of different length are never equal, so "HOU" does not find HOUSE; the casts are needed
// because toupper is undefined for most negative char values.
bool equalNoCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::span<const DataFile> DataFiles() { return kDataFiles; }

// The pointer leads into the static table, so the caller does not own it.
const DataFile* FindDataFile(std::string_view name) {
  for (const DataFile& entry : kDataFiles) {
    if (equalNoCase(entry.name, name)) return &entry;
  }
  return nullptr;
}

void ClearRecordBuffers() {
  for (const DataFile& entry : kDataFiles) entry.file->clearBuffer(vx::isam::Clear::Blank);
}
