/*
 * Gathers the sheet printing settings and turns them into the setup for one kind of report. The
 * configuration file is read line by line into a StockSettings, then environment variables
 * overwrite single fields of it, so the file has to come first. Both sources share the parsers for
 * offset and ports, which write their result only on success. The stock name that comes out is
 * looked up in the built-in catalogue before the system one.
 */
#include "platform/report/sheet/stock_settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/os/environment.h"
#include "platform/report/sheet/lengths.h"
#include "platform/report/sheet/stock_catalogue.h"

namespace vx::sheet {
namespace {

constexpr double kLargestOffsetMm = 100;

// The result is a view into text, so the caller's string has to outlive it. Stripping \r lets a
// file with CRLF line ends parse like any other.
std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

Status applySetting(std::string_view key, std::string_view value, StockSettings* settings) {
  if (key == "labels") {
    settings->labels = value;
  } else if (key == "cards") {
    settings->cards = value;
  } else if (key == "offset") {
    return parseOffset(value, &settings->offset);
  } else if (key == "pdf ports") {
    return parsePorts(value, &settings->pdfPorts);
  } else {
    return Status::failure("unknown setting \"" + std::string(key) +
                           "\" (the settings are labels, cards, offset, pdf ports)");
  }
  return Status::ok();
}

// Lines take effect as they are read: a later line for the same setting replaces an earlier one,
// and what was set before a bad line stays set.
Status readFile(const std::string& path, StockSettings* settings) {
  std::error_code error;
  // On Linux a folder can be opened for reading and fails only at the first read, so it is ruled
  // out before the open.
  if (std::filesystem::is_directory(path, error)) {
    return Status::failure("The settings file " + path + " cannot be read: it is a folder");
  }
  std::ifstream in(path);
  if (!in) {
    if (errno == ENOENT) return Status::ok();
    return Status::failure("The settings file " + path + " cannot be read: " + std::strerror(errno));
  }
  std::string line;
  std::string section;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string_view text = trimmed(line);
    // Only a whole line can be a comment: a # after a value stays part of the value.
    if (text.empty() || text.front() == '#' || text.front() == ';') continue;
    const std::string where = path + ", line " + std::to_string(number) + ": ";
    if (text.front() == '[') {
      // A lone [ fails here, being its own last character, so size() - 2 below cannot wrap around.
      if (text.back() != ']') return Status::failure(where + "a section name ends with ]");
      section = trimmed(text.substr(1, text.size() - 2));
      continue;
    }
    // This comes before the section test, so a line without = is an error in other sections too.
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) return Status::failure(where + "a setting is NAME = VALUE");
    if (section != "printing") continue;  // another part of the program's
    Status applied = applySetting(trimmed(text.substr(0, equals)), trimmed(text.substr(equals + 1)), settings);
    if (!applied.isOk()) return Status::failure(where + applied.text());
  }
  // getline ends the loop at the end of the file and on a read error alike; bad() tells the two
  // apart.
  if (in.bad()) return Status::failure("The settings file " + path + " cannot be read: " + std::strerror(errno));
  return Status::ok();
}

}  // namespace

std::string configurationPath() {
  const std::string config = os::environmentVariable("XDG_CONFIG_HOME").value_or("");
  // A relative XDG_CONFIG_HOME is to be ignored.
  if (!config.empty() && config.front() == '/') return config + "/vexlor/vexlor.conf";
  const std::string home = os::environmentVariable("HOME").value_or("");
  if (home.empty()) return {};
  return home + "/.config/vexlor/vexlor.conf";
}

Status parseOffset(std::string_view text, Offset* offset) {
  const std::string bad = "the offset \"" + std::string(text) + "\" is not X,Y in millimetres (such as 0.5,-1)";
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return Status::failure(bad);
  const std::optional<double> x = parseNumber(text.substr(0, comma));
  const std::optional<double> y = parseNumber(text.substr(comma + 1));
  if (!x || !y) return Status::failure(bad);
  // Exactly 100 passes. An offset of 0.5,-1 ends up as about 1.42 and -2.83 points.
  if (std::abs(*x) > kLargestOffsetMm || std::abs(*y) > kLargestOffsetMm) {
    return Status::failure("the offset \"" + std::string(text) + "\" is more than 100 mm");
  }
  *offset = {*x * kPointsPerMillimetre, *y * kPointsPerMillimetre};
  return Status::ok();
}

Status parsePorts(std::string_view text, std::vector<std::string>* ports) {
  std::vector<std::string> named;
  for (size_t at = 0; at < text.size();) {
    // Without a further separator the min turns npos into the end of the text. In "lpt2, com1" the
    // pieces are 0 to 4, an empty one at 5 that is skipped, and 6 to 10.
    const size_t end = std::min(text.find_first_of(", \t", at), text.size());
    const std::string_view written = text.substr(at, end - at);
    at = end + 1;
    if (written.empty()) continue;
    std::string name(written);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The length is tested first, which makes name[3] valid.
    const bool port = name.size() == 4 && (name.starts_with("LPT") || name.starts_with("COM")) && name[3] >= '1' &&
                      name[3] <= '4';
    if (!port) {
      return Status::failure("\"" + std::string(written) + "\" is no port (the ports are LPT1 to LPT4, COM1 to COM4)");
    }
    named.push_back(std::move(name));
  }
  *ports = std::move(named);
  return Status::ok();
}

// Fields that neither source sets keep the value the caller passed in. A variable replaces the
// file's value whole, the port list included, but a bad file fails even where a variable would
// have overridden it.
Status readStockSettings(const std::string& path, StockSettings* settings) {
  if (!path.empty()) {
    Status read = readFile(path, settings);
    if (!read.isOk()) return read;
  }
  if (auto labels = os::environmentVariable("VEXLOR_LABEL_STOCK")) settings->labels = trimmed(*labels);
  if (auto cards = os::environmentVariable("VEXLOR_CARD_STOCK")) settings->cards = trimmed(*cards);
  if (auto offset = os::environmentVariable("VEXLOR_STOCK_OFFSET")) {
    Status parsed = parseOffset(trimmed(*offset), &settings->offset);
    if (!parsed.isOk()) return Status::failure("VEXLOR_STOCK_OFFSET: " + parsed.text());
  }
  if (auto ports = os::environmentVariable("VEXLOR_PDF_PORTS")) {
    Status parsed = parsePorts(*ports, &settings->pdfPorts);
    if (!parsed.isOk()) return Status::failure("VEXLOR_PDF_PORTS: " + parsed.text());
  }
  return Status::ok();
}

Status readStockSettings(StockSettings* settings) { return readStockSettings(configurationPath(), settings); }

Status sheetSetupFor(SheetKind kind, std::optional<SheetSetup>* setup) {
  setup->reset();
  StockSettings settings;
  Status read = readStockSettings(&settings);
  if (!read.isOk()) return read;
  const std::string& name = kind == SheetKind::kLabels ? settings.labels : settings.cards;
  if (name.empty()) return Status::ok();
  const StockTemplate* stock = nullptr;
  const StockCatalogue builtIn;
  // A miss here is no error yet: its message is dropped and the system catalogue decides. In both
  // cases the stock is copied into setup while the catalogue it was found in is still alive.
  if (builtIn.find(name, &stock).isOk()) {
    *setup = SheetSetup{*stock, settings.offset, settings.pdfPorts};
    return Status::ok();
  }
  const StockCatalogue catalogue = StockCatalogue::system();
  Status found = catalogue.find(name, &stock);
  if (!found.isOk()) return found;
  *setup = SheetSetup{*stock, settings.offset, settings.pdfPorts};
  return Status::ok();
}

}  // namespace vx::sheet
