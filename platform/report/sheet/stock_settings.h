// The sheet stock settings: which stock the label reports and the card
// reports print on, and the calibration offset that moves everything
// printed on a sheet. They come from the [printing] section of the
// configuration file,
//
//   [printing]
//   labels = Avery 5160
//   cards = 5388
//   offset = 0.5,-1.2        (millimetres: right, down)
//   pdf ports = LPT2, COM1   (device or command ports that take PDF)
//
// at $XDG_CONFIG_HOME/vexlor/vexlor.conf, else ~/.config/vexlor/vexlor.conf;
// the environment variables VEXLOR_LABEL_STOCK, VEXLOR_CARD_STOCK,
// VEXLOR_STOCK_OFFSET and VEXLOR_PDF_PORTS win over the file. Without a
// stock set, reports print as text. A port that is a print queue always
// takes PDF; a device or a command only when it is named in pdf ports.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/sheet/stock_template.h"
#include "platform/report/status.h"

namespace vx::sheet {

using report::Status;

struct Offset {
  double x = 0;  // points, to the right
  double y = 0;  // points, down
};

struct StockSettings {
  std::string labels;  // the stock of the label reports; "" none
  std::string cards;   // the stock of the card reports; "" none
  Offset offset;
  std::vector<std::string> pdfPorts;  // upper case: "LPT2"
};

// Where the configuration file is looked for; "" when neither
// XDG_CONFIG_HOME nor HOME is set.
std::string configurationPath();

// Reads the file (a missing file sets nothing) and then the environment.
// A line the file cannot hold, an unknown setting of [printing] or an offset
// that is no "X,Y" in millimetres fails with a message naming where it is.
Status readStockSettings(StockSettings* settings);
Status readStockSettings(const std::string& path, StockSettings* settings);

// "X,Y" in millimetres, each within 100 mm either way.
Status parseOffset(std::string_view text, Offset* offset);
// Port names (LPT1 to LPT4, COM1 to COM4, any case) apart by commas or
// blanks; none at all is fine.
Status parsePorts(std::string_view text, std::vector<std::string>* ports);

enum class SheetKind { kLabels, kCards };

struct SheetSetup {
  StockTemplate stock;
  Offset offset;
  std::vector<std::string> pdfPorts;
};

// What the settings say for a kind of report: a stock and the offset, or
// nothing when no stock is set for it (the report prints as text). Fails
// with the message to show for a bad setting or an unknown stock. The
// gLabels catalogue is read only for a stock that is not built in.
Status sheetSetupFor(SheetKind kind, std::optional<SheetSetup>* setup);

}  // namespace vx::sheet
