/*
 * Makes up contact records and random choices from one seeded generator. The draws come from a
 * single stream, so adding, dropping or moving one changes the values drawn after it. makeWorkload
 * fills its lists in a fixed sequence, and the lookups, page starts and renames refer to records
 * made before them.
 */
#include "bench/workload.h"

#include <random>

namespace vx::bench {
namespace {

const char* const kSyllables[] = {"an", "ber", "cal", "dor", "el", "fin", "gar", "hol", "is", "jen",
                                  "kel", "lor", "mar", "nor", "ol", "per", "quin", "ros", "sel", "tor",
                                  "ul", "van", "wes", "xan", "yor", "zel"};
const char* const kFirstNames[] = {"Ann", "Bob", "Carla", "Dev", "Eve", "Frank", "Gita", "Hal", "Ines", "Jo",
                                   "Kim", "Lee", "Mia", "Ned", "Ola", "Pat", "Quinn", "Rae", "Sam", "Tia"};
const char* const kStates[] = {"CA", "NY", "TX", "WA", "IL", "MA", "FL", "OR"};

class Generator {
 public:
  explicit Generator(uint32_t seed) : random_(seed) {}

  // Both bounds are included, so below(20) gives 0 to 19. n must be at least 1.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string word(int syllables) {
    std::string text;
    for (int i = 0; i < syllables; ++i) text += kSyllables[below(std::size(kSyllables))];
    // The syllables are lower case ASCII, which this arithmetic relies on; syllables must be at
    // least 1 so that text[0] is a letter.
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
  }

  // Mostly capitalised, sometimes upper or lower case, as typed by users.
  std::string lastName() {
    std::string name = word(2 + below(2));
    // Of 20 styles, 0 means upper case, 1 lower case, and the other 18 leave the name as it is.
    int style = below(20);
    for (char& c : name) {
      if (style == 0) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (style == 1) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
  }

  std::string text(int maxLength) {
    std::string text;
    int length = below(maxLength + 1);
    while (static_cast<int>(text.size()) < length) text += word(1 + below(3)) + (below(8) == 0 ? ".\r\n" : " ");
    // The last word may overshoot, so the text is cut to length, possibly inside a word or line
    // break. Trimming the spaces after that can leave it shorter still.
    text.resize(length);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  BenchRecord record(int32_t number, bool withNotes) {
    BenchRecord r;
    r.firstName = kFirstNames[below(std::size(kFirstNames))];
    r.lastName = lastName();
    r.company = word(2) + " " + (below(2) ? "Inc." : "Ltd.");
    r.address1 = std::to_string(1 + below(9999)) + " " + word(2) + " Street";
    r.address2 = below(4) == 0 ? "Suite " + std::to_string(below(900)) : "";
    r.city = word(3);
    r.state = kStates[below(std::size(kStates))];
    // Gives 10000 to 99998, so the code has five digits.
    r.zipCode = std::to_string(10000 + below(89999));
    r.country = "USA";
    r.number = number;
    if (withNotes) r.notes = text(200);
    return r;
  }

 private:
  std::mt19937 random_;
};

}  // namespace

Workload makeWorkload(const Counts& counts, uint32_t seed) {
  Generator gen(seed);
  Workload w;
  for (int i = 1; i <= counts.bulk; ++i) w.bulk.push_back(gen.record(i, true));
  // Numbers go on where the bulk ones stop: with the default counts, 100001 to 102000.
  for (int i = 1; i <= counts.durable; ++i) w.durable.push_back(gen.record(counts.bulk + i, true));
  int total = counts.bulk + counts.durable;
  // Drawn from both sets, so the lookups find their records only after the bulk and the durable
  // adds.
  for (int i = 0; i < counts.lookups; ++i) w.lookups.push_back(1 + gen.below(total));
  for (int i = 0; i < counts.pages; ++i) w.pageStarts.push_back(w.bulk[gen.below(counts.bulk)]);
  // Positions are drawn independently and may repeat; the later rename then wins. Page starts and
  // renames need at least one bulk record.
  for (int i = 0; i < counts.renames; ++i) w.renames.push_back({1 + gen.below(counts.bulk), gen.lastName()});
  for (int i = 1; i <= counts.rebuild; ++i) w.rebuild.push_back(gen.record(i, false));
  return w;
}

}  // namespace vx::bench
