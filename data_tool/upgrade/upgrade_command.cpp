/*
 * Converts the old file sets of the current directory to the new format and switches them into
 * place. The run surveys the data files, takes the old sets for itself, rolls back a journal,
 * reads and converts all records in memory, writes and checks new sets in a separate directory,
 * and only then moves files. A failure before the switch leaves the new files out of the data
 * directory. If a state file is found at the start, the run finishes that earlier switch instead
 * and does none of the other work.
 */
#include "data_tool/upgrade/upgrade_command.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "data/upgrade_marker.h"
#include "data_tool/records/commands.h"
#include "data_tool/upgrade/exclusive_use.h"
#include "data_tool/upgrade/format2_journal.h"
#include "data_tool/upgrade/format2_reader.h"
#include "data_tool/upgrade/format3_reader.h"
#include "data_tool/upgrade/legacy_layout.h"
#include "data_tool/upgrade/new_set_writer.h"
#include "data_tool/upgrade/upgrade_files.h"
#include "data_tool/upgrade/upgrade_switch.h"

namespace vx::data_tool {
namespace {

// 1311 as "1,311".
std::string grouped(int n) {
  std::string digits = std::to_string(n);
  // Commas go in from the right, so the places still to come do not shift: 1234567 becomes
  // 1234,567 at place 4 and 1,234,567 at place 1.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

std::string counted(int n, const char* one, const char* many) { return grouped(n) + " " + (n == 1 ? one : many); }

// "BUSINESS: 2,000 records and 1,311 memos converted"
std::string convertedLine(const SwitchPlan::ConvertedSet& set) {
  const DataFile* entry = FindDataFile(set.name);
  std::string line = set.name + ": " + counted(set.records, "record", "records");
  // A set whose declaration has no memo gets no memo count, rather than "0 memos".
  if (entry != nullptr && entry->memo != nullptr) line += " and " + counted(set.memos, "memo", "memos");
  return line + " converted";
}

const char* salvageOutcome(Damage damage) {
  switch (damage) {
    case Damage::kRecord: return ": left out";
    case Damage::kMemo: return ": kept with an empty memo";
    default: return "";
  }
}

// An old set found, and what it is to become.
struct OldSet {
  // Points to an entry of the data file table; it is not owned here.
  const DataFile* entry;
  uint32_t version;
  // Null for a set of version 2, which is how readOldSets() tells the two kinds apart.
  std::unique_ptr<Format3Reader> reader;  // a set of version 3, open for this program alone
  OldFileSet contents;                    // read, and converted to today's layout
};

// Turns the records read from the old layout into records of today's; a
// record that does not fit is a record that cannot be read.
void convertToCurrent(const LegacyLayout& layout, OldFileSet& set) {
  std::vector<OldRecord> converted;
  for (const OldRecord& old : set.records) {
    OldRecord record{old.position, "", LegacyLayout::convertMemo(old.memo)};
    const std::string problem = layout.convertRecord(old.bytes, &record.bytes);
    if (problem.empty()) {
      converted.push_back(std::move(record));
    } else {
      // Recorded as a lost record, so a text that has grown too long in UTF-8 refuses the upgrade,
      // or is left out with salvage, just as a damaged record is.
      set.problems.push_back({Damage::kRecord, std::string(layout.decl().name) + ".DAT: record " +
                                                   std::to_string(old.position) + ": " + problem});
    }
  }
  set.records = std::move(converted);
}

// Holds the state of one run. survey() fills the two lists of sets, and the later steps work on
// oldSets_. The readers and exclusive_ are members, so what they hold lasts until the object goes,
// through the switch as well.
class Upgrade {
 public:
  Upgrade(const UpgradeOptions& options, std::ostream& out, std::ostream& err)
      : options_(options), out_(out), err_(err) {}

  int run();

 private:
  // Prints the problem and, unless it is empty, what state the files are in, and returns the exit
  // code so that callers can return the call itself.
  int fail(const std::string& problem, const std::string& outcome) {
    err_ << "vexlor-data: " << problem << "\n";
    if (!outcome.empty()) err_ << "vexlor-data: " << outcome << "\n";
    return kExitProblem;
  }
  int finishEarlierSwitch();
  std::string removeLeftovers();
  std::string survey();
  std::string takeOldSets();
  std::string rollBackJournal();
  int readOldSets();
  bool reportReadProblems(const OldSet& set);
  int writeNewSets();
  int removeNewFiles();
  std::string writeInto(const Directory& fresh);
  std::string syncAll(const Directory& fresh);
  SwitchPlan planSwitch() const;
  int switchOver();
  int switchStopped(const std::string& problem);
  void reportDone(const SwitchPlan& plan);

  const UpgradeOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  Directory data_;
  UpgradeSteps steps_;
  ExclusiveUse exclusive_;
  std::vector<const DataFile*> alreadyNew_;
  std::vector<OldSet> oldSets_;
  bool somethingLost_ = false;  // a salvage left records out or emptied memos
};

int Upgrade::run() {
  std::string problem = data_.open(".", "");
  if (!problem.empty()) return fail(problem, "");
  // The lock comes before any look at leftovers, because the files of an upgrade still at work
  // would look just like those of one cut off.
  if (!data_.lockExclusively()) return fail("another upgrade is at work in this directory", "");
  // The state file must be looked for before removeLeftovers() runs. While a switch is unfinished,
  // the directory of new files may hold the ones not yet moved, and removing it would lose them.
  if (data_.exists(kUpgradeStateFile)) return finishEarlierSwitch();
  problem = removeLeftovers();
  if (!problem.empty()) return fail(problem, "nothing was changed");
  problem = survey();
  if (!problem.empty()) return fail(problem, "nothing was changed");
  for (const DataFile* entry : alreadyNew_) out_ << entry->name << ": in the new format already, left as it is\n";
  // With no old set there is nothing to convert, and the run ends well whether it found new files
  // or none at all.
  if (oldSets_.empty()) {
    out_ << (alreadyNew_.empty() ? "no data file was found" : "every data file is in the new format already")
         << "; nothing was changed\n";
    return kExitOk;
  }
  // The switch moves the old files into this directory, so one that exists already would mix the
  // files of two upgrades.
  if (data_.exists(upgrade::kOldDirectory)) {
    return fail(std::string(upgrade::kOldDirectory) + " holds the old files of an earlier upgrade",
                "nothing was changed; move it away or remove it, then run vexlor-data upgrade again");
  }
  // The old sets are taken before the journal is rolled back, since the rollback writes into files
  // that another program might have open.
  problem = takeOldSets();
  if (problem.empty()) problem = rollBackJournal();
  if (!problem.empty()) return fail(problem, "nothing was changed");
  const int read = readOldSets();
  if (read != kExitOk) return read;
  const int written = writeNewSets();
  return written != kExitOk ? written : switchOver();
}

int Upgrade::finishEarlierSwitch() {
  std::string text;
  std::string problem = data_.readFile(kUpgradeStateFile, &text);
  // The text is decoded even if reading it failed; the read problem is kept and reported ahead of
  // the missing plan.
  std::optional<SwitchPlan> plan = decodePlan(text);
  if (problem.empty() && !plan) problem = std::string(kUpgradeStateFile) + " is not a plan this upgrade can read";
  if (!problem.empty()) {
    return fail(problem, std::string("the switch of an earlier upgrade cannot be finished; the old files are in ") +
                             upgrade::kOldDirectory + " or in place, the new ones in " + upgrade::kNewDirectory +
                             " or in place");
  }
  out_ << "finishing the switch of an upgrade that was cut off\n";
  // The plan alone says what is left to move, so the data files are neither surveyed nor read
  // again.
  problem = UpgradeSwitch(data_, steps_).finish(*plan);
  if (!problem.empty()) return switchStopped(problem);
  reportDone(*plan);
  return kExitOk;
}

// What a run cut off before its switch left: it is started over.
std::string Upgrade::removeLeftovers() {
  const std::string temporary = std::string(kUpgradeStateFile) + ".$$$";
  if (data_.exists(temporary)) {
    std::string problem = steps_.run("removing " + temporary, [&] { return data_.removeFile(temporary); });
    if (!problem.empty()) return problem;
  }
  // The run has already found no state file when it gets here, so no switch had begun and the new
  // files can be made again from the old ones.
  if (!data_.exists(upgrade::kNewDirectory)) return "";
  std::string problem = steps_.run(std::string("removing the ") + upgrade::kNewDirectory + " an earlier upgrade left",
                                   [&] { return data_.removeSubdirectory(upgrade::kNewDirectory); });
  if (problem.empty()) {
    out_ << upgrade::kNewDirectory << ", left by an upgrade cut off before its switch, was removed\n";
  }
  return problem;
}

std::string Upgrade::survey() {
  for (const DataFile& entry : DataFiles()) {
    const std::string dataFile = std::string(entry.name) + ".DAT";
    // A declared file that is absent is passed over, so a directory with only some of the sets can
    // be upgraded.
    if (!data_.exists(dataFile)) continue;
    std::string problem;
    const uint32_t version = dataFormatVersion(data_, dataFile, &problem);
    if (!problem.empty()) return problem;
    // Versions from the oldest readable one up to just below the new one are converted. Anything
    // outside the range stops the run at once, before any set is locked or written, and only a
    // version that is too old gets the advice to dump it.
    if (version == upgrade::kNewFormatVersion) {
      alreadyNew_.push_back(&entry);
    } else if (version >= upgrade::kOldestFormatVersion && version < upgrade::kNewFormatVersion) {
      oldSets_.push_back({&entry, version, nullptr, {}});
    } else {
      return dataFile + ": format version " + std::to_string(version) + ", which this upgrade does not read" +
             (version < upgrade::kOldestFormatVersion ? "; dump it with the tool of its version and load the CSV"
                                                      : "");
    }
  }
  return "";
}

// A set of version 2 is locked as the old engine locked it; one of version 3
// is opened through the file manager, which recovers its log into it.
std::string Upgrade::takeOldSets() {
  for (OldSet& set : oldSets_) {
    bool inUse = false;
    std::string problem;
    if (set.version == upgrade::kOldestFormatVersion) {
      problem = exclusive_.take(data_, std::string(set.entry->name) + ".DAT", &inUse);
    } else {
      set.reader = std::make_unique<Format3Reader>(set.entry->file->decl());
      problem = set.reader->open(&inUse);
    }
    // The hint is added to the message already returned, which says which file is in use.
    if (inUse) problem += "; close it there and try again";
    if (!problem.empty()) return problem;
  }
  return "";
}

std::string Upgrade::rollBackJournal() {
  JournalRollback done;
  std::string problem = rollBackFormat2Journal(data_, steps_, &done);
  if (!problem.empty()) return kFormat2Journal + std::string(" could not be rolled back: ") + problem;
  // Nothing is printed when no file was rolled back.
  if (done.files > 0) {
    out_ << kFormat2Journal << ": a unit of work cut off under the old version was rolled back ("
         << counted(done.blocks, "block", "blocks") << " of " << counted(done.files, "file", "files") << ")\n";
  }
  return "";
}

int Upgrade::readOldSets() {
  bool refused = false;
  bool unreadable = false;
  for (OldSet& set : oldSets_) {
    if (set.reader) {
      set.contents = set.reader->read();
      convertToCurrent(set.reader->layout(), set.contents);
    } else {
      // The layout also supplies the old declaration that the version 2 reader needs, and must
      // last until the records are converted.
      const LegacyLayout layout(set.entry->file->decl());
      set.contents = readFormat2Set(data_, layout.decl());
      convertToCurrent(layout, set.contents);
    }
    unreadable = unreadable || !set.contents.readable();
    // The call stands on the left of the ||, so it runs for each set and the user sees the
    // problems of all of them in one go.
    refused = reportReadProblems(set) || refused;
  }
  // Comes before the question of salvage: a set that cannot be read at all stops the upgrade even
  // with --salvage.
  if (unreadable) return fail("an old file set cannot be read", "nothing was changed");
  if (!refused) return kExitOk;
  return fail("the old files do not pass their checks",
              "nothing was changed; `vexlor-data upgrade --salvage` leaves out the records that cannot be read, "
              "keeps those whose memo cannot be read with an empty memo, and keeps the old files in " +
                  std::string(upgrade::kOldDirectory));
}

// True when the problems refuse the upgrade.
bool Upgrade::reportReadProblems(const OldSet& set) {
  bool lost = false;
  for (const ReadProblem& problem : set.contents.problems) {
    err_ << "vexlor-data: " << problem.what << (options_.salvage ? salvageOutcome(problem.damage) : "") << "\n";
    // Only lost records and memos count here. A noted check failure still refuses a run without
    // salvage, but with salvage it does not by itself cause the old files to be kept.
    lost = lost || problem.damage == Damage::kRecord || problem.damage == Damage::kMemo;
  }
  somethingLost_ = somethingLost_ || lost;
  return !set.contents.problems.empty() && !options_.salvage;
}

int Upgrade::writeNewSets() {
  std::string problem = steps_.run(std::string("making ") + upgrade::kNewDirectory,
                                   [&] { return data_.makeSubdirectory(upgrade::kNewDirectory); });
  if (!problem.empty()) return fail(problem, "nothing was changed");
  Directory fresh;
  problem = data_.openSubdirectory(upgrade::kNewDirectory, &fresh);
  // The file manager opens sets in the current directory, so the process moves into the new
  // directory while they are written and checked.
  if (problem.empty()) problem = fresh.enter();
  if (problem.empty()) problem = writeInto(fresh);
  // The way back is taken after a failure too, as the later steps expect the data directory. The
  // earlier problem, if there is one, is the one reported.
  std::string back = data_.enter();
  if (problem.empty()) problem = back;
  if (problem.empty()) problem = syncAll(fresh);
  if (problem.empty()) return kExitOk;
  err_ << "vexlor-data: writing the new files failed: " << problem << "\n";
  // If the return to the data directory failed, the new directory is left alone and that failure
  // is reported.
  return back.empty() ? removeNewFiles() : fail(back, "the old files are as they were");
}

// After a failure before the switch: the old files are untouched.
int Upgrade::removeNewFiles() {
  std::string problem = data_.removeSubdirectory(upgrade::kNewDirectory);
  if (!problem.empty()) return fail(problem, "the old files are as they were");
  // The cause has been printed by the caller, so the outcome goes in as the problem and no second
  // line follows.
  return fail("the old files are as they were; " + std::string(upgrade::kNewDirectory) + " was removed", "");
}

std::string Upgrade::writeInto(const Directory& fresh) {
  for (const OldSet& set : oldSets_) {
    NewSetWriter writer(*set.entry, fresh.shown(std::string(set.entry->name)), steps_);
    std::string problem = writer.write(set.contents.records);
    // Each set is checked right after it is written, against the same records in memory, and the
    // first problem ends the loop.
    if (problem.empty()) problem = writer.check(set.contents.records);
    if (!problem.empty()) return problem;
  }
  return "";
}

std::string Upgrade::syncAll(const Directory& fresh) {
  // The contents of the files are synced before the directory that names them, and all of it
  // before the switch starts to move anything.
  for (const std::string& file : fresh.fileNames()) {
    std::string problem = steps_.run("syncing " + fresh.shown(file), [&] { return fresh.syncFile(file); });
    if (!problem.empty()) return problem;
  }
  return steps_.run(std::string("syncing ") + upgrade::kNewDirectory, [&] { return fresh.sync(); });
}

SwitchPlan Upgrade::planSwitch() const {
  SwitchPlan plan;
  // The old files are kept if the user asked for it, if salvage lost something, or if a .BAD file
  // is among them.
  plan.keepOld = options_.keepOld || somethingLost_;
  for (const OldSet& set : oldSets_) {
    const isam::FileDecl& decl = set.entry->file->decl();
    plan.sets.push_back({std::string(set.entry->name), static_cast<int>(set.contents.records.size()),
                         set.contents.memoCount()});
    for (const std::string& file : upgrade::oldSetFiles(decl)) {
      // Old files are listed if they exist now, while the new files of each set are listed without
      // a look at the directory.
      if (!data_.exists(file)) continue;
      plan.oldFiles.push_back(file);
      plan.keepOld = plan.keepOld || file.ends_with(".BAD");
    }
    for (const std::string& file : upgrade::newSetFiles(decl)) plan.newFiles.push_back(file);
  }
  bool logged = false;
  // One set of a version later than the oldest is enough to make this true; it decides which old
  // directory files are asked for.
  for (const OldSet& set : oldSets_) logged = logged || set.version != upgrade::kOldestFormatVersion;
  for (const std::string& file : upgrade::oldDirectoryFiles(logged)) {
    if (data_.exists(file)) plan.oldFiles.push_back(file);
  }
  plan.sharedFiles = upgrade::newDirectoryFiles();
  return plan;
}

int Upgrade::switchOver() {
  const SwitchPlan plan = planSwitch();
  bool begun = false;
  std::string problem = UpgradeSwitch(data_, steps_).start(plan, &begun);
  // While the switch has not begun, the new files can be thrown away. Once begun is set, they are
  // needed to finish it, so they stay and the user is told to run the upgrade again.
  if (!problem.empty() && !begun) {
    err_ << "vexlor-data: " << problem << "\n";
    return removeNewFiles();
  }
  if (!problem.empty()) return switchStopped(problem);
  reportDone(plan);
  // The switch succeeded, but a salvage that lost records or memos still ends with the problem
  // exit code, so that a calling script notices.
  return somethingLost_ ? kExitProblem : kExitOk;
}

int Upgrade::switchStopped(const std::string& problem) {
  // The presence of the state file tells whether another run can pick the switch up; without it,
  // only the last directory sync is reported as undone.
  if (data_.exists(kUpgradeStateFile)) {
    return fail(problem, "the switch stopped; run vexlor-data upgrade again to finish it");
  }
  return fail(problem, "the new files are in place, but the directory was not synced after the last of them");
}

void Upgrade::reportDone(const SwitchPlan& plan) {
  // The lines come from the plan and not from oldSets_, which is empty when an earlier switch is
  // finished, so both ways print the same report.
  for (const SwitchPlan::ConvertedSet& set : plan.sets) out_ << convertedLine(set) << "\n";
  if (plan.keepOld) out_ << "the old files are kept in " << upgrade::kOldDirectory << "\n";
}

}  // namespace

int upgradeFiles(const UpgradeOptions& options, std::ostream& out, std::ostream& err) {
  // The object lives until the run returns its code; what its members hold is let go after that.
  return Upgrade(options, out, err).run();
}

}  // namespace vx::data_tool
