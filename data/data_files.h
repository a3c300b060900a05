// The seven data files as one table, for code that works on any of them by
// name (the start-up clearing, the data companion tool).
#pragma once

#include <span>
#include <string_view>

#include "data/business.h"
#include "data/executive.h"
#include "data/house.h"
#include "data/ols.h"
#include "data/personal.h"
#include "data/phones.h"
#include "data/senate.h"

struct DataFile {
  std::string_view name;  // "BUSINESS"
  vx::isam::KeyedFile* file;
  void* record;       // the record part of the file's buffer
  char* memo;         // the memo text of the buffer, nullptr when the file has none
  int numberField;    // index of the record number field in the declaration, -1 when none
  int numberKey;      // the unique key on that field (1 = first key), 0 when none
};

// In start-up order: BUSINESS, EXECUTIVE, HOUSE, OLS, PERSONAL, PHONES, SENATE.
std::span<const DataFile> DataFiles();

// Case-insensitive; nullptr when no data file has that name.
const DataFile* FindDataFile(std::string_view name);

// Blanks every text and zeroes every number of the seven record buffers, and
// blanks their memo texts, in start-up order.
void ClearRecordBuffers();
