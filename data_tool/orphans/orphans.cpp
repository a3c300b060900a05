#include "data_tool/orphans/orphans.h"

#include <algorithm>
#include <functional>

#include "data_tool/files/last_error.h"
#include "data/business.h"
#include "data/ols.h"
#include "data/personal.h"
#include "data/phones.h"

namespace vx::data_tool {
namespace {

struct Orphan {
  int32_t position;
  int32_t businessLink;
  int32_t personalLink;
};

const AttachedFile kAttachedFiles[] = {
    {&PHONES, &PHO.BUSCONTROLNUMBER, &PHO.PERCONTROLNUMBER, "PHO:BUSCONTROLNUMBER", "PHO:PERCONTROLNUMBER"},
    {&OLS, &OLS.BUSOLSNUMBER, &OLS.PEROLSNUMBER, "OLS:BUSOLSNUMBER", "OLS:PEROLSNUMBER"},
};

// Calls visit with each live record of the open file in its buffer, in
// position order; "" when every record was read, else the first that was not.
std::string forEachRecord(isam::KeyedFile& file, const std::function<void(int32_t position)>& visit) {
  const int32_t highest = file.highestPointer();
  if (isam::errorCode() != isam::kNoError) return lastError();
  int32_t read = 0;
  for (int32_t position = 1; position <= highest; ++position) {
    file.get(position);
    if (isam::errorCode() == isam::kRecordNotFound) continue;  // deleted
    if (isam::errorCode() != isam::kNoError) return lastError();
    visit(position);
    ++read;
  }
  const int32_t counted = file.records();
  if (counted == read) return "";
  return "it counts " + std::to_string(counted) + " records but " + std::to_string(read) + " could be read";
}

// forEachRecord in one read transaction of the open file, beside a running
// program: its commits are seen whole or not at all, so the count and the
// records read agree. Inside a unit of work already begun, as it is.
std::string forEachRecordAtOnce(isam::KeyedFile& file, bool inUnit,
                                const std::function<void(int32_t position)>& visit) {
  if (inUnit) return forEachRecord(file, visit);
  isam::beginTransaction(2, {&file});
  if (isam::errorCode() != isam::kNoError) return lastError();
  std::string problem = forEachRecord(file, visit);
  isam::rollback();
  return problem;
}

// After an open for reading: "" when the file can be read in record order,
// which is all the orphan check reads and which key files out of step leave
// possible; else why not, the file closed.
std::string readableAfterOpen(isam::KeyedFile& file) {
  const int code = isam::errorCode();
  if (code == isam::kNoError || (code == isam::kKeyFileMustBeRebuilt && file.isOpen())) return "";
  const std::string problem = lastError();  // before close() clears it
  if (file.isOpen()) file.close();
  return problem;
}

bool belongs(int32_t link, const ContactNumbers& contacts) { return link != 0 && contacts.contains(link); }

// "no business contact has number 7", or that there is no file to have one.
std::string missing(std::string_view kind, int32_t link, const ContactNumbers& contacts,
                    const isam::KeyedFile& file) {
  if (!contacts.present()) return "there is no " + file.name() + " file";
  return "no " + std::string(kind) + " contact has number " + std::to_string(link);
}

std::string eraseAll(isam::KeyedFile& file, const std::vector<Orphan>& orphans) {
  for (const Orphan& orphan : orphans) {
    file.get(orphan.position);
    if (isam::errorCode() == isam::kNoError) file.erase();
    if (isam::errorCode() != isam::kNoError) return lastError();
  }
  return "";
}

std::string openForRemoval(isam::KeyedFile& file) {
  file.open(isam::kReadWriteDenyNone);
  if (isam::errorCode() == isam::kNoError) return "";
  const std::string problem = "cannot open it: " + lastError();
  if (file.isOpen()) file.close();
  return problem;
}

// The orphans of the attached file, which is open, in position order; "" or
// why the search stopped.
std::string findOrphans(const AttachedFile& attached, const Contacts& contacts, std::vector<Orphan>* orphans,
                        bool inUnit) {
  orphans->clear();
  return forEachRecordAtOnce(*attached.file, inUnit, [&](int32_t position) {
    const Orphan links{position, attached.businessLink->get(), attached.personalLink->get()};
    if (!belongs(links.businessLink, contacts.business) && !belongs(links.personalLink, contacts.personal)) {
      orphans->push_back(links);
    }
  });
}

// Why a record with these links is an orphan.
std::string whyOrphaned(int32_t businessLink, int32_t personalLink, const Contacts& contacts) {
  std::string why;
  if (businessLink != 0) why = missing("business", businessLink, contacts.business, BUSINESS);
  if (businessLink != 0 && personalLink != 0) why += " and ";
  if (personalLink != 0) why += missing("personal", personalLink, contacts.personal, PERSONAL);
  return why.empty() ? "it is linked to no contact" : why;
}

// Beside a running program a contact and its phone may be added together
// while the attached file is read: against the contacts read before, the
// phone would look orphaned. An orphan's contact is in neither those nor
// the contacts read after the attached file.
std::string dropAddedMeanwhile(std::vector<Orphan>* orphans) {
  if (orphans->empty()) return "";
  Contacts after;
  std::string problem = after.read(false);
  if (!problem.empty()) return problem;
  std::erase_if(*orphans, [&](const Orphan& orphan) {
    return belongs(orphan.businessLink, after.business) || belongs(orphan.personalLink, after.personal);
  });
  return "";
}

// "record 3 is an orphan: business link 7, personal link 0; no business contact has number 7"
std::string describe(const Orphan& orphan, const Contacts& contacts) {
  return "record " + std::to_string(orphan.position) + " is an orphan: business link " +
         std::to_string(orphan.businessLink) + ", personal link " + std::to_string(orphan.personalLink) + "; " +
         whyOrphaned(orphan.businessLink, orphan.personalLink, contacts);
}

OrphanReport reportOf(const std::vector<Orphan>& orphans, const Contacts& contacts, const std::string& problem) {
  OrphanReport report;
  for (const Orphan& orphan : orphans) report.lines.push_back(describe(orphan, contacts));
  report.orphans = static_cast<int>(orphans.size());
  report.complete = problem.empty();
  if (!report.complete) {
    report.lines.push_back(std::string(orphans.empty() ? "orphans not looked for: " : "no further orphans looked for: ") +
                           problem);
  } else if (report.orphans > 0) {
    report.lines.push_back(std::to_string(report.orphans) + (report.orphans == 1 ? " orphan" : " orphans"));
  }
  return report;
}

// The orphans found and erased inside the unit that is begun.
std::string removeInUnit(const AttachedFile& attached, int* removed) {
  Contacts contacts;
  std::vector<Orphan> orphans;
  std::string problem = contacts.read(true);
  if (problem.empty()) problem = findOrphans(attached, contacts, &orphans, true);
  if (problem.empty()) problem = eraseAll(*attached.file, orphans);
  if (!problem.empty()) {
    isam::rollback();
    return problem;
  }
  isam::commit();
  if (isam::errorCode() != isam::kNoError) return "the removal could not be committed: " + lastError();
  *removed = static_cast<int>(orphans.size());
  return "";
}

}  // namespace

const AttachedFile* findAttachedFile(const isam::KeyedFile* file) {
  for (const AttachedFile& attached : kAttachedFiles) {
    if (attached.file == file) return &attached;
  }
  return nullptr;
}

std::string orphanReason(const AttachedFile& attached, const Contacts& contacts) {
  const int32_t business = attached.businessLink->get();
  const int32_t personal = attached.personalLink->get();
  if (belongs(business, contacts.business) || belongs(personal, contacts.personal)) return "";
  return whyOrphaned(business, personal, contacts);
}

std::string ContactNumbers::read(isam::KeyedFile& file, const isam::LongField& number, bool inUnit) {
  numbers_.clear();
  file.open(isam::kReadOnlyDenyNone);
  present_ = isam::errorCode() != isam::kFileNotFound;
  if (!present_) return "";
  std::string problem = readableAfterOpen(file);
  if (!problem.empty()) return problem;
  file.memoOff();
  problem = forEachRecordAtOnce(file, inUnit, [&](int32_t) { numbers_.push_back(number.get()); });
  file.memoOn();
  file.close();
  std::sort(numbers_.begin(), numbers_.end());
  return problem;
}

bool ContactNumbers::contains(int32_t number) const {
  return std::binary_search(numbers_.begin(), numbers_.end(), number);
}

std::string Contacts::read(bool inUnit) {
  std::string problem = business.read(BUSINESS, BUS.BUSINESSNUMBER, inUnit);
  if (!problem.empty()) return "BUSINESS cannot be read completely: " + problem;
  problem = personal.read(PERSONAL, PER.PERSONALNUMBER, inUnit);
  if (!problem.empty()) return "PERSONAL cannot be read completely: " + problem;
  return "";
}

OrphanReport OrphanCheck::look(const AttachedFile& attached) {
  if (!contactsRead_) contactProblem_ = contacts_.read(false);
  contactsRead_ = true;
  std::vector<Orphan> orphans;
  std::string problem = contactProblem_;
  if (problem.empty()) {
    attached.file->open(isam::kReadOnlyDenyNone);
    problem = readableAfterOpen(*attached.file);
  }
  if (problem.empty()) {
    problem = findOrphans(attached, contacts_, &orphans, false);
    attached.file->close();
  }
  if (problem.empty()) problem = dropAddedMeanwhile(&orphans);
  return reportOf(orphans, contacts_, problem);
}

std::string removeOrphans(const AttachedFile& attached, int* removed) {
  *removed = 0;
  isam::KeyedFile& file = *attached.file;
  std::string problem = openForRemoval(file);
  if (!problem.empty()) return problem;
  isam::beginTransaction(2, {&file});
  if (isam::errorCode() != isam::kNoError) {
    problem = "cannot start the removal: " + lastError();
  } else {
    problem = removeInUnit(attached, removed);
  }
  file.close();
  return problem;
}

}  // namespace vx::data_tool
