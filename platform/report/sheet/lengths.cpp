/*
 * Turns text into points: parseLength cuts a unit off the end and parseNumber reads the rest, so
 * "0.5in" becomes 0.5 * 72 = 36.
 */
#include "platform/report/sheet/lengths.h"

#include <charconv>
#include <cmath>

namespace vx::sheet {
namespace {

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

struct Unit {
  std::string_view name;
  double points;
};
constexpr Unit kUnits[] = {{"pt", 1.0}, {"in", kPointsPerInch}, {"mm", kPointsPerMillimetre},
                           {"cm", 10 * kPointsPerMillimetre}, {"pc", 12.0}};

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
  text = trimmed(text);
  // from_chars takes no leading plus sign, so one is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "12x" fails; "inf" and "nan", which from_chars accepts,
  // fail as not finite.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> parseLength(std::string_view text) {
  text = trimmed(text);
  double scale = 1.0;
  for (const Unit& unit : kUnits) {
    // A bare "mm" is not longer than its unit, so it keeps its letters and fails in parseNumber.
    if (text.size() > unit.name.size() && text.ends_with(unit.name)) {
      text.remove_suffix(unit.name.size());
      scale = unit.points;
      break;
    }
  }
  std::optional<double> number = parseNumber(text);
  if (!number) return std::nullopt;
  return *number * scale;
}

}  // namespace vx::sheet
