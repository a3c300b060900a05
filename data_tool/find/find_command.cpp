#include "data_tool/find/find_command.h"

#include <ostream>
#include <vector>

#include "data/record_search.h"
#include "data_tool/files/file_access.h"
#include "data_tool/files/last_error.h"
#include "data_tool/find/found_record.h"
#include "data_tool/records/commands.h"
#include "data_tool/text/stored_text.h"

namespace vx::data_tool {
namespace {

constexpr std::string_view kSearchable[] = {"BUSINESS", "PERSONAL", "HOUSE", "SENATE", "EXECUTIVE"};

// The files to look through; empty after saying on err that the name is no such file.
std::vector<const DataFile*> filesToSearch(const std::string& name, std::ostream& err) {
  if (name.empty()) return {FindDataFile("BUSINESS"), FindDataFile("PERSONAL")};
  const DataFile* file = FindDataFile(name);
  for (std::string_view searchable : kSearchable) {
    if (file != nullptr && file->name == searchable) return {file};
  }
  err << "vexlor-data: find looks through BUSINESS, PERSONAL, HOUSE, SENATE or EXECUTIVE, not " << name
      << (file != nullptr ? " (phones and services are searched with their contacts)" : "") << "\n";
  return {};
}

// "Ann Ash" for a mail client, "Ash, Ann" for a list.
std::string naturalName(const FoundRecord& found) {
  if (found.firstName.empty()) return found.lastName;
  return found.lastName.empty() ? found.firstName : found.firstName + " " + found.lastName;
}
std::string listedName(const FoundRecord& found) {
  return found.firstName.empty() ? found.lastName : found.lastName + ", " + found.firstName;
}

class Finder {
 public:
  Finder(const FindOptions& options, std::ostream& out, std::ostream& err) : options_(options), out_(out), err_(err) {}

  // False when a file could not be read. A damaged record is said, not
  // searched: a contact it held may be missing from what was found.
  bool search(const DataFile& file, std::string_view text) {
    data::RecordSearch search(file, text);
    if (!options_.mutt) search.keepFirstPhones();
    const bool read = search.readAttached() && search.scan([&] { take(file, search.firstPhones()); });
    // Written once the scan is over: its reads keep the file's read lock
    // between them, and a reader of the output slow to take it would keep
    // another station's writes waiting.
    out_ << lines_;
    lines_.clear();
    if (const int damaged = search.damagedPassed(); damaged > 0) {
      err_ << "vexlor-data: " << file.name << ": " << damaged << (damaged == 1 ? " damaged record" : " damaged records")
           << " passed over (vexlor-data verify tells which)\n";
    }
    return read;
  }

  int found() const { return options_.mutt ? static_cast<int>(mail_.size()) : records_; }
  void writeMutt() const {
    out_ << "vexlor-data: " << mail_.size() << (mail_.size() == 1 ? " E-mail address" : " E-mail addresses")
         << " found\n";
    for (const std::string& line : mail_) out_ << line << "\n";
  }

 private:
  void take(const DataFile& file, const data::FirstPhones* phones) {
    ++records_;
    const FoundRecord found = foundRecordInBuffer(file, phones);
    if (!options_.mutt) {
      lines_ += std::string(file.name) + "\t" + std::to_string(found.number) + "\t" + listedName(found) + "\t" +
                found.company + "\t" + found.city + "\t" + found.phone + "\n";
      return;
    }
    const std::string company = file.name == "PERSONAL" ? "personal" : found.company;
    for (const std::string& address : mailAddressesOf(file, found.number)) {
      mail_.push_back(address + "\t" + naturalName(found) + "\t" + company);
    }
  }

  const FindOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  int records_ = 0;
  std::string lines_;              // the lines of the records found in the file under way
  std::vector<std::string> mail_;  // the lines of a mail client's query, written after the count
};

}  // namespace

int findRecords(const FindOptions& options, std::ostream& out, std::ostream& err) {
  const std::vector<const DataFile*> files = filesToSearch(options.file, err);
  if (files.empty()) return kExitUsage;
  if (options.text.find_first_not_of(' ') == std::string::npos) {
    err << "vexlor-data: find needs a text to look for\n";
    return kExitUsage;
  }
  std::string text;
  if (std::string problem = utf8ToStored(options.text, false, &text); !problem.empty()) {
    err << "vexlor-data: find: " << problem << "\n";
    return kExitUsage;
  }
  Finder finder(options, out, err);
  int status = kExitOk;
  for (const DataFile* file : files) {
    const bool opened = openForReadingIfThere(*file->file, err) && openForReadingIfThere(PHONES, err) &&
                        openForReadingIfThere(OLS, err);
    if (!opened) {
      status = kExitProblem;
    } else if (file->file->isOpen() && !finder.search(*file, text)) {
      err << "vexlor-data: cannot read " << file->name << ": " << lastError() << "\n";
      status = kExitProblem;
    }
    closeOpen({file->file, &PHONES, &OLS});
  }
  if (options.mutt) finder.writeMutt();
  if (status != kExitOk) return status;
  return finder.found() > 0 ? kExitOk : kExitProblem;
}

}  // namespace vx::data_tool
