/*
 * Turns a switch plan into lines of text and back. Each line starts with a word that says what it
 * holds, between a fixed first line and a fixed last line. encodePlan() and readLine() must agree
 * on every word and on the order of the values, so a change to one needs the same change in the
 * other.
 */
#include "data_tool/upgrade/switch_plan.h"

#include <sstream>

namespace vx::data_tool {
namespace {

constexpr char kFirstLine[] = "vexlor-data upgrade switch 1";
constexpr char kLastLine[] = "end";

bool readLine(std::istringstream& in, SwitchPlan* plan) {
  std::string word;
  in >> word;
  if (word == "phase") {
    std::string phase;
    in >> phase;
    // An unknown word also sets kMoving, but the false returned below makes decodePlan() drop the
    // plan.
    plan->phase = phase == "cleaning" ? SwitchPlan::Phase::kCleaning : SwitchPlan::Phase::kMoving;
    return phase == "cleaning" || phase == "moving";
  }
  if (word == "keep-old") {
    std::string keep;
    in >> keep;
    plan->keepOld = keep == "yes";
    return keep == "yes" || keep == "no";
  }
  std::string name;
  in >> name;
  if (word == "set") {
    SwitchPlan::ConvertedSet set{name};
    in >> set.records >> set.memos;
    plan->sets.push_back(set);
  } else if (word == "old") {
    plan->oldFiles.push_back(name);
  } else if (word == "new") {
    plan->newFiles.push_back(name);
  } else if (word == "shared") {
    plan->sharedFiles.push_back(name);
  } else {
    return false;
  }
  // A missing name or a count that is no number refuses the line. Values are split at blanks, so a
  // file name must not contain one.
  return !in.fail() && !name.empty();
}

}  // namespace

std::string encodePlan(const SwitchPlan& plan) {
  std::ostringstream text;
  text << kFirstLine << "\n";
  text << "phase " << (plan.phase == SwitchPlan::Phase::kCleaning ? "cleaning" : "moving") << "\n";
  text << "keep-old " << (plan.keepOld ? "yes" : "no") << "\n";
  for (const SwitchPlan::ConvertedSet& set : plan.sets) {
    // A set of 2,000 records with 1,311 memos becomes "set BUSINESS 2000 1311".
    text << "set " << set.name << " " << set.records << " " << set.memos << "\n";
  }
  for (const std::string& file : plan.oldFiles) text << "old " << file << "\n";
  for (const std::string& file : plan.newFiles) text << "new " << file << "\n";
  for (const std::string& file : plan.sharedFiles) text << "shared " << file << "\n";
  text << kLastLine << "\n";
  return text.str();
}

std::optional<SwitchPlan> decodePlan(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != kFirstLine) return std::nullopt;
  SwitchPlan plan;
  while (std::getline(lines, line)) {
    // The plan counts when the last line is reached and nothing follows it. A text cut off earlier
    // runs out of lines and gives nullopt, so half a plan is not acted on.
    if (line == kLastLine) return lines.peek() == std::char_traits<char>::eof() ? std::optional(plan) : std::nullopt;
    std::istringstream in(line);
    if (!readLine(in, &plan)) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace vx::data_tool
