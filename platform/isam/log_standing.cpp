/*
 * Judges whether each file set a log speaks of stands where that log's commits can be applied to
 * it or read through. judgeLog condenses the scan into one Logged per data file, adds the sets
 * that only the checkpoint names, and passes each with its header, freshly read from disk, to
 * standingOf. File ids tell whether it is the same file, and commit counters how far on it is. The
 * first problem found becomes the verdict, and checks of the log's own end follow only when the
 * mark is trusted. The files are only read.
 */
#include "platform/isam/log_standing.h"

#include <set>

#include "platform/isam/block_file.h"
#include "platform/isam/errors.h"
#include "platform/isam/key_codec.h"
#include "platform/isam/paths.h"

namespace vx::isam {
namespace {

std::string problem(const std::string& what) { return std::string(kLogName) + ": " + what + ": " + kRecoverAdvice; }

// What the whole commits of the log say of one set.
struct Logged {
  bool framed = false;       // some whole commit writes into the set
  std::set<uint64_t> ids;    // the file ids its frames name
  bool counted = false;      // a commit wrote its data header
  uint64_t firstCounter = 0;  // the counter of the first commit that wrote it
  uint64_t lastCounter = 0;   // and of the last one
};

// Frames of a set's different files are gathered under its data file's name, the key the data
// headers already use. The commits must come in log order, since that alone makes the counters
// first and last.
std::map<std::string, Logged> loggedSets(const LogScan& scan) {
  std::map<std::string, Logged> sets;
  for (const LoggedCommit& commit : scan.commits) {
    for (const LoggedFrame& frame : commit.frames) {
      Logged& set = sets[dataFileOf(frame.name)];
      set.framed = true;
      set.ids.insert(frame.fileId);
    }
    for (const auto& [name, header] : commit.dataHeaders) {
      Logged& set = sets[name];
      if (!set.counted) set.firstCounter = header.counter;
      set.counted = true;
      set.lastCounter = header.counter;
    }
  }
  return sets;
}

// The order of the tests matters: the id and counter in file mean something only once present and
// readable have held. Returning s unmarked means in step.
SetStanding standingOf(Env* env, const std::string& directory, const std::string& name, const Logged& logged,
                       const DataFileHeader& file, const Checkpoint& checkpoint, uint64_t end) {
  SetStanding s;
  s.fileId = file.fileId;
  auto mark = [&](Standing standing, const std::string& what) {
    s.standing = standing;
    s.problem = problem(what);
    return s;
  };
  const auto noted = checkpoint.files.find(name);
  // A checkpoint entry with id 0 matches whatever file has the name; one with a different id is
  // about another file and is ignored.
  const bool notedHere = noted != checkpoint.files.end() && (noted->second.fileId == 0 || noted->second.fileId == file.fileId);
  if (!logged.framed && !notedHere) return s;  // nothing of it in the log
  if (!file.present) {
    if (!logged.framed) return s;  // a set removed since the checkpoint
    return mark(Standing::kMissing, "its commits are of " + name + ", which is not here");
  }
  if (!file.readable) {
    // A header torn by a crash: the log holds its image. The set is known by
    // the id its other files carry; how far on it is cannot be known.
    s.fileId = companionFileId(env, directory, name);
    // One id among the frames and the same id in a companion file settle which set this is; the
    // counters go uncompared.
    if (logged.framed && logged.ids.size() == 1 && s.fileId != 0 && *logged.ids.begin() == s.fileId) return s;
    return mark(Standing::kUnreadable, "the header of " + name + " cannot be read to check it");
  }
  if (logged.framed) {
    if (!logged.counted || logged.ids.size() != 1 || *logged.ids.begin() != file.fileId) {
      return mark(Standing::kOther, "its commits are of another " + name + " than the one here");
    }
    // With logged counters 5 to 7, a file at 8 is ahead. One at 4 is just before the first commit
    // and still in step, while 3 leaves a gap and is older.
    if (file.counter > logged.lastCounter) {
      return mark(Standing::kAhead, "the commit at byte " + std::to_string(end) + " cannot be read, and " + name +
                                        " holds part of it");
    }
    if (file.counter + 1 < logged.firstCounter) {
      return mark(Standing::kOlder, name + " is older than the commits the log holds for it");
    }
    return s;
  }
  // Without frames, only a matching checkpoint entry gets this far, so noted is valid here. No
  // commit lies between, so the counters must be equal.
  if (file.counter > noted->second.counter) {
    return mark(Standing::kAhead, "the commit at byte " + std::to_string(end) + " cannot be read, and " + name +
                                      " holds part of it");
  }
  if (file.counter < noted->second.counter) return mark(Standing::kOlder, name + " is older than the log's checkpoint");
  return s;
}

}  // namespace

DataFileHeader readDataFileHeader(Env* env, const std::string& path) {
  DataFileHeader h;
  std::unique_ptr<EnvFile> file;
  if (!env->exists(path)) return h;
  h.present = true;
  if (!env->open(path, OpenHow::ReadOnly, &file).isOk()) return h;
  uint8_t block[kBlockSize];
  size_t got = 0;
  // The length is tested first, so the trailer check never sees bytes the read did not fill.
  if (!file->read(0, kBlockSize, reinterpret_cast<char*>(block), &got).isOk() || got < kBlockSize ||
      !BlockFile::trailerValid(block)) {
    return h;
  }
  h.readable = true;
  h.fileId = loadLe64(block + kDataFileIdOffset);
  h.counter = loadLe64(block + kDataCounterOffset);
  return h;
}

// The memo file is tried first, then the key files in order; the first intact header decides, and
// the others are not compared with it.
uint64_t companionFileId(Env* env, const std::string& directory, const std::string& dataFile) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Takes off a four-character extension, dot included.
  const std::string set = dataFile.substr(0, dataFile.size() - 4);
  struct Companion {
    std::string name;
    size_t idAt;
  };
  std::vector<Companion> companions{{set + ".MEM", kMemoFileIdOffset}};
  // The suffix is n in two base-36 digits: 1 gives K01, 35 K0Z, 36 K10. The first number without a
  // file ends the search.
  for (size_t n = 1; n < 36 * 36; ++n) {
    const std::string key = set + ".K" + kDigits[n / 36] + kDigits[n % 36];
    if (!env->exists(joinPath(directory, key))) break;
    companions.push_back({key, kKeyFileIdOffset});
  }
  for (const Companion& c : companions) {
    std::unique_ptr<EnvFile> file;
    uint8_t block[kBlockSize];
    size_t got = 0;
    if (env->exists(joinPath(directory, c.name)) &&
        env->open(joinPath(directory, c.name), OpenHow::ReadOnly, &file).isOk() &&
        file->read(0, kBlockSize, reinterpret_cast<char*>(block), &got).isOk() && got == kBlockSize &&
        BlockFile::trailerValid(block)) {
      return loadLe64(block + c.idAt);
    }
  }
  return 0;
}

LogStanding judgeLog(Env* env, const std::string& directory, const LogHeader& header, const LogScan& scan,
                     bool trustMark) {
  LogStanding result;
  std::map<std::string, Logged> sets = loggedSets(scan);
  // Sets with frames keep what was gathered; the new ones stay unframed and are judged by the
  // checkpoint alone.
  for (const auto& [name, file] : header.checkpoint.files) sets.try_emplace(name);
  for (const auto& [name, logged] : sets) {
    const SetStanding s = standingOf(env, directory, name, logged, readDataFileHeader(env, joinPath(directory, name)),
                                     header.checkpoint, scan.end);
    // Sets come in name order, so the verdict is the first bad name's, but every standing is still
    // recorded.
    if (s.standing != Standing::kInStep && result.verdict.isOk()) result.verdict = Status(kDataFileDamaged, s.problem);
    result.sets[name] = s;
  }
  if (trustMark && header.marked && header.mark.appliedEnd > scan.end && result.verdict.isOk()) {
    result.verdict = Status(kDataFileDamaged, problem("the commit at byte " + std::to_string(scan.end) +
                                                      " cannot be read, and the log's mark says the files hold it"));
  }
  // An unreadable tail alone passes here; a readable commit beyond it shows that the log goes on
  // past the break.
  if (trustMark && scan.laterCommitAt != 0 && result.verdict.isOk()) {
    result.verdict = Status(kDataFileDamaged, problem("the commit at byte " + std::to_string(scan.end) +
                                                      " cannot be read, and a later one at byte " +
                                                      std::to_string(scan.laterCommitAt) + " can"));
  }
  if (trustMark && header.marked && header.mark.committedEnd > scan.end && result.verdict.isOk()) {
    result.verdict = Status(kDataFileDamaged, problem("the commit at byte " + std::to_string(scan.end) +
                                                      " cannot be read, and the log's mark says it was made"));
  }
  return result;
}

}  // namespace vx::isam
