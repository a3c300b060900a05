// Lengths as the template files write them: a number and a unit, "2.625in",
// "3.2mm", "0.5cm", "1pc", "9pt" or a bare number of points.
#pragma once

#include <optional>
#include <string_view>

namespace vx::sheet {

constexpr double kPointsPerInch = 72.0;
constexpr double kPointsPerMillimetre = kPointsPerInch / 25.4;

// The length in points, or nothing when the text is no length.
std::optional<double> parseLength(std::string_view text);

// A plain decimal number, as written in files and settings (never the
// locale's decimal separator).
std::optional<double> parseNumber(std::string_view text);

}  // namespace vx::sheet
