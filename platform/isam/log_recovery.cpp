/*
 * Works out how much of a refused log can still go into the files, writes that, and moves the log
 * out of the way. recoverLog opens the log and hands it to Recovery::run, which reads the header,
 * scans the commits and has the sets judged; bringBack then picks by a set's standing which frames
 * reach it. A log found in order is left alone by run and goes to WriteAheadLog::attach instead.
 * The order matters: the frames are gathered before the first write, and the files are synced
 * before the log is renamed.
 */
#include "platform/isam/log_recovery.h"

#include <memory>

#include "platform/isam/errors.h"
#include "platform/isam/log_scan.h"
#include "platform/isam/log_standing.h"
#include "platform/isam/paths.h"
#include "platform/isam/write_ahead_log.h"

namespace vx::isam {
namespace {

std::string plural(size_t n, const std::string& what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

// A refusal's words without the log's name in front and the advice behind.
std::string whatOf(const std::string& problem) {
  // The 2 skips the colon and space after the name, so "VEXLOR.WAL: neither copy of its header can
  // be read: " with the advice behind it comes back as "neither copy of its header can be read".
  const size_t from = problem.starts_with(kLogName) ? std::string(kLogName).size() + 2 : 0;
  const size_t advice = problem.rfind(std::string(": ") + kRecoverAdvice);
  return problem.substr(from, advice == std::string::npos ? std::string::npos : advice - from);
}

class Recovery {
 public:
  // redo_ is given the member directory_, because the parameter has been moved from by then; this
  // relies on directory_ being declared before redo_.
  Recovery(Env* env, std::string directory, EnvFile* log, LogRecovery* out)
      : env_(env), directory_(std::move(directory)), log_(log), out_(out), redo_(env, directory_, log) {}

  Status run();

 private:
  Status bringBack(const std::string& dataFile, const SetStanding& standing);
  Status setAside();
  void say(const std::string& line) { out_->lines.push_back(line); }

  Env* env_;
  std::string directory_;
  EnvFile* log_;
  LogRecovery* out_;
  LogRedo redo_;
  LogHeader header_;
  LogScan scan_;
  LoggedCommit broken_;  // the intact frames of the commit the log cannot give back whole
  std::vector<LoggedFrame> pastDamage_;  // the intact frames of that commit and the later ones
  uint32_t brokenCount_ = 0;
};

Status Recovery::run() {
  Status s = readLogHeader(log_, &header_);
  if (!s.isOk()) {
    out_->refused = true;
    say(std::string(kLogName) + ": " + whatOf(s.detail()) + "; nothing of it is written into the files");
    return setAside();
  }
  if (header_.blank) {
    say(std::string(kLogName) + ": holds nothing; the files are kept as they are");
    return Status::ok();
  }
  s = scanLog(log_, header_.checkpoint, kLogFramesStart, header_.checkpoint.base + 1, &scan_);
  if (s.isOk()) s = findLaterCommits(log_, header_.checkpoint, &scan_);
  if (!s.isOk()) return s;
  const LogStanding standing = judgeLog(env_, directory_, header_, scan_, true);
  out_->refused = !standing.verdict.isOk();
  if (!out_->refused) return Status::ok();  // an open brings such a log in by itself
  say(std::string(kLogName) + ": " + whatOf(standing.verdict.detail()));
  if (scan_.brokenCommit) {
    // The broken commit has the number after the last whole one: with base 40 and three whole
    // commits, the scan holds 41 to 43 and 44 is read here.
    s = readBrokenCommit(log_, header_.checkpoint, scan_.end, header_.checkpoint.base + 1 + scan_.commits.size(),
                         &broken_, &brokenCount_);
    if (!s.isOk()) return s;
  }
  // Starts at the same place and number as the broken commit, so pastDamage_ takes in that
  // commit's intact frames as well as those of later ones.
  s = readIntactFramesPast(log_, header_.checkpoint, scan_.end, header_.checkpoint.base + 1 + scan_.commits.size(),
                           &pastDamage_);
  if (!s.isOk()) return s;
  for (const auto& [dataFile, set] : standing.sets) {
    s = bringBack(dataFile, set);
    if (!s.isOk()) return s;
  }
  // The log keeps its name until what was written from it is durable. If a write or this sync
  // fails, it is not set aside and can be read again.
  s = redo_.syncAll();
  if (!s.isOk()) return s;
  return setAside();
}

Status Recovery::bringBack(const std::string& dataFile, const SetStanding& set) {
  // The name alone is not enough: a frame with the same data file name but another file id belongs
  // to a different set and stays out.
  auto ofSet = [&](const LoggedFrame& frame) { return dataFileOf(frame.name) == dataFile && frame.fileId == set.fileId; };
  size_t commits = 0, frames = 0;
  switch (set.standing) {
    case Standing::kInStep:
      // Commits go in by rising sequence, so where two of them hold the same block the later image
      // is the one that stays.
      for (const LoggedCommit& commit : scan_.commits) {
        bool wrote = false;
        for (const LoggedFrame& frame : commit.frames) {
          if (!ofSet(frame)) continue;
          Status s = redo_.write(frame);
          if (!s.isOk()) return s;
          wrote = true;
        }
        // Adds 1 for a commit that touched this set, however many of its frames went in.
        commits += wrote;
      }
      if (commits > 0) say(dataFile + ": " + plural(commits, "whole commit") + " of the log written into its set");
      // The files hold nothing past the checkpoint but what the log gives
      // them: what is intact after the damage goes in too, newer over older.
      for (const LoggedFrame& frame : pastDamage_) {
        if (!ofSet(frame)) continue;
        Status s = redo_.write(frame);
        if (!s.isOk()) return s;
        ++frames;
      }
      if (frames > 0) {
        say(dataFile + ": " + plural(frames, "intact frame") + " of the commits past the damage written into its set");
      }
      return Status::ok();
    case Standing::kAhead: {
      // The set holds the broken commit in part when its header carries
      // that commit's counter: what is intact of it goes in, over the rest.
      const DataFileHeader now = readDataFileHeader(env_, joinPath(directory_, dataFile));
      auto header = broken_.dataHeaders.find(dataFile);
      size_t ofThisSet = 0;
      // Id and counter must both match before a frame goes in. If the commit's data header frame
      // was not intact, dataHeaders has no entry for it, nothing shows that the set holds part of
      // this commit, and the set is kept as it is.
      if (header != broken_.dataHeaders.end() && header->second.fileId == set.fileId &&
          header->second.counter == now.counter) {
        for (const LoggedFrame& frame : broken_.frames) {
          if (!ofSet(frame)) continue;
          Status s = redo_.write(frame);
          if (!s.isOk()) return s;
          ++frames;
        }
        ofThisSet = frames;
      }
      if (ofThisSet > 0) {
        say(dataFile + ": holds part of the commit the log cannot give back whole; its " + plural(frames, "intact frame") +
            " of that commit written into its set, the rest kept as the files hold it");
      } else {
        say(dataFile + ": further on than the log; its set is kept as it is");
      }
      return Status::ok();
    }
    default:
      say(dataFile + ": " + whatOf(set.problem) + "; its set is kept as it is, nothing of the log written into it");
      return Status::ok();
  }
}

Status Recovery::setAside() {
  // The directory is synced so that the new name lasts through a power loss; the line is added
  // only when both steps succeeded.
  Status s = env_->rename(joinPath(directory_, kLogName), joinPath(directory_, kSetAsideLogName));
  if (s.isOk()) s = env_->syncDirectory(directory_);
  if (s.isOk()) say(std::string(kLogName) + ": set aside as " + kSetAsideLogName + "; the next open starts a new log");
  return s;
}

}  // namespace

Status recoverLog(Env* env, const std::string& directory, LogRecovery* recovery) {
  *recovery = LogRecovery();
  const std::string path = joinPath(directory, kLogName);
  if (!env->exists(path)) {
    recovery->lines.push_back(std::string(kLogName) + ": there is none; the files are kept as they are");
    return Status::ok();
  }
  std::unique_ptr<EnvFile> log;
  Status s = env->open(path, OpenHow::ReadWrite, &log);
  if (!s.isOk()) return s;
  s = Recovery(env, directory, log.get(), recovery).run();
  if (!s.isOk() || recovery->refused) return s;
  // Not refused: the log is brought in as the first writer's open does.
  log.reset();
  std::shared_ptr<WriteAheadLog> opened;
  s = WriteAheadLog::attach(env, directory, true, &opened);
  if (s.isOk()) recovery->lines.push_back(std::string(kLogName) + ": every commit it holds is in the files");
  return s;
}

}  // namespace vx::isam
