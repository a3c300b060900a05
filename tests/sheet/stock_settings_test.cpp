// The sheet stock settings: the [printing] section of vexlor.conf at the
// XDG place, the environment winning over it, and a clear message for what
// cannot be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/report/sheet/lengths.h"
#include "platform/report/sheet/stock_settings.h"
#include "tests/data/temp_dir.h"
#include "tests/report/scoped_environment.h"

namespace vx::sheet {
namespace {

namespace fs = std::filesystem;

// Writes a vexlor.conf into a temporary directory and checks, within the test process, which path
// is looked up, what readStockSettings takes from the file and the environment, and which setup
// sheetSetupFor makes of it. The constructor unsets the four variables that win over the file and
// points XDG_CONFIG_HOME into that directory, so each test starts with neither a file nor an
// override. Tests then add a file, variables or both before they call the reader.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() {
    for (const char* name : {"VEXLOR_LABEL_STOCK", "VEXLOR_CARD_STOCK", "VEXLOR_STOCK_OFFSET", "VEXLOR_PDF_PORTS"}) env_.unset(name);
    env_.set("XDG_CONFIG_HOME", (dir_.path() / "config").string());
  }

  // Replaces the earlier text, since the stream truncates the file, so a test may call this again
  // and again. The temporary stream closes at the end of the statement, which puts the text in the
  // file before a reader opens it.
  void writeSettings(const std::string& text) {
    fs::create_directories(dir_.path() / "config" / "vexlor");
    std::ofstream(dir_.path() / "config" / "vexlor" / "vexlor.conf") << text;
  }

  // Spelled out here rather than taken from configurationPath(), so that the first test has
  // something independent to compare with.
  std::string path() const { return (dir_.path() / "config" / "vexlor" / "vexlor.conf").string(); }

  testing::TempDir dir_;
  testing::ScopedEnvironment env_;
};

TEST_F(SettingsTest, TheFileIsLookedForAtTheXdgPlaceElseUnderHome) {
  EXPECT_EQ(configurationPath(), path());
  env_.unset("XDG_CONFIG_HOME");
  env_.set("HOME", "/home/søren");
  EXPECT_EQ(configurationPath(), "/home/søren/.config/vexlor/vexlor.conf");
  // HOME still holds the value set above, so the fallback gives the same path as with the variable
  // unset.
  env_.set("XDG_CONFIG_HOME", "relative/config");
  EXPECT_EQ(configurationPath(), "/home/søren/.config/vexlor/vexlor.conf") << "a relative XDG_CONFIG_HOME is ignored";
}

TEST_F(SettingsTest, ThePrintingSectionSetsTheStocksAndTheOffset) {
  // The labels line under [colours] must not count, though the name is a known one. The rest
  // covers blanks around a value, none around the equals sign, and both comment signs, # and ;.
  writeSettings(
      "# Vexlor\n[colours]\nlabels = not these\n\n[printing]\n  labels = Avery 5160  \ncards=5388\n"
      "; right and up a little\noffset = 0.5, -1.25\n");
  StockSettings settings;
  Status read = readStockSettings(&settings);
  ASSERT_TRUE(read.isOk()) << read.text();
  EXPECT_EQ(settings.labels, "Avery 5160");
  EXPECT_EQ(settings.cards, "5388");
  // The file gives millimetres but the settings hold points, hence the factor.
  EXPECT_NEAR(settings.offset.x, 0.5 * kPointsPerMillimetre, 1e-9);
  EXPECT_NEAR(settings.offset.y, -1.25 * kPointsPerMillimetre, 1e-9);
  EXPECT_TRUE(settings.pdfPorts.empty());
}

TEST_F(SettingsTest, ThePortsThatTakePdfAreNamedInAnyCaseAndTheEnvironmentWins) {
  // Commas and blanks both separate ports, in any mixture, and the comma at the end adds no empty
  // port. The order of the file is kept.
  writeSettings("[printing]\npdf ports = lpt2, COM1  lpt4,\n");
  StockSettings settings;
  ASSERT_TRUE(readStockSettings(&settings).isOk());
  EXPECT_EQ(settings.pdfPorts, (std::vector<std::string>{"LPT2", "COM1", "LPT4"}));
  env_.set("VEXLOR_PDF_PORTS", "");
  StockSettings none;
  ASSERT_TRUE(readStockSettings(&none).isOk());
  EXPECT_TRUE(none.pdfPorts.empty()) << "an empty variable names no port";
  // LPT3 is a good port, so only the second word is reported, spelled as it was given and not in
  // capitals. The message starts with the variable in place of a path and line.
  env_.set("VEXLOR_PDF_PORTS", "LPT3 tty");
  StockSettings bad;
  EXPECT_EQ(readStockSettings(&bad).text(),
            "VEXLOR_PDF_PORTS: \"tty\" is no port (the ports are LPT1 to LPT4, COM1 to COM4)");
}

TEST_F(SettingsTest, TheEnvironmentWinsOverTheFile) {
  writeSettings("[printing]\nlabels = 5160\ncards = 5388\noffset = 1,1\n");
  // VEXLOR_CARD_STOCK stays unset, so cards must still come from the file: the environment wins
  // setting by setting, not as a whole.
  env_.set("VEXLOR_LABEL_STOCK", "L7160");
  env_.set("VEXLOR_STOCK_OFFSET", "-2,0");
  StockSettings settings;
  ASSERT_TRUE(readStockSettings(&settings).isOk());
  EXPECT_EQ(settings.labels, "L7160");
  EXPECT_EQ(settings.cards, "5388");
  EXPECT_NEAR(settings.offset.x, -2 * kPointsPerMillimetre, 1e-9);
  EXPECT_EQ(settings.offset.y, 0);
}

TEST_F(SettingsTest, WhatCannotBeUsedIsNamedWithItsPlace) {
  struct Case {
    const char* file;
    const char* message;  // after the path
  };
  // An offset needs exactly two numbers, so 1.5 has too few and 1,2,3 too many. 150,0 is well
  // formed but over the limit of 100 mm, and so gets a message of its own. In a list of ports only
  // the bad one is quoted.
  const Case cases[] = {
      {"[printing]\noffset = 1.5\n", ", line 2: the offset \"1.5\" is not X,Y in millimetres (such as 0.5,-1)"},
      {"[printing]\noffset = 1,two\n", ", line 2: the offset \"1,two\" is not X,Y in millimetres (such as 0.5,-1)"},
      {"[printing]\noffset = 1,2,3\n", ", line 2: the offset \"1,2,3\" is not X,Y in millimetres (such as 0.5,-1)"},
      {"[printing]\noffset = 150,0\n", ", line 2: the offset \"150,0\" is more than 100 mm"},
      {"[printing]\nlable = 5160\n", ", line 2: unknown setting \"lable\" (the settings are labels, cards, offset, pdf ports)"},
      {"[printing]\npdf ports = LPT2 LPT5\n", ", line 2: \"LPT5\" is no port (the ports are LPT1 to LPT4, COM1 to COM4)"},
      {"[printing]\npdf ports = /dev/lp1\n", ", line 2: \"/dev/lp1\" is no port (the ports are LPT1 to LPT4, COM1 to COM4)"},
      {"[printing\n", ", line 1: a section name ends with ]"},
      {"[printing]\nlabels 5160\n", ", line 2: a setting is NAME = VALUE"},
  };
  for (const Case& c : cases) {
    writeSettings(c.file);
    StockSettings settings;
    Status read = readStockSettings(&settings);
    ASSERT_FALSE(read.isOk()) << c.file;
    EXPECT_EQ(read.text(), path() + c.message);
  }
  // Empties the file, so that the faulty line of the last case cannot be what is reported.
  writeSettings("");
  env_.set("VEXLOR_STOCK_OFFSET", "left");
  StockSettings settings;
  EXPECT_EQ(readStockSettings(&settings).text(),
            "VEXLOR_STOCK_OFFSET: the offset \"left\" is not X,Y in millimetres (such as 0.5,-1)");
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsNamed) {
  // A folder fails to read even for root, whom file permissions would not stop.
  fs::create_directories(path());  // a folder where the file should be
  StockSettings settings;
  Status read = readStockSettings(&settings);
  ASSERT_FALSE(read.isOk());
  EXPECT_TRUE(read.text().starts_with("The settings file " + path() + " cannot be read")) << read.text();
}

TEST_F(SettingsTest, WithoutASettingNothingIsSetup) {
  // Having no stock set is no error: the status is ok and the optional stays empty, so callers
  // must check both.
  std::optional<SheetSetup> setup;
  ASSERT_TRUE(sheetSetupFor(SheetKind::kLabels, &setup).isOk());
  EXPECT_FALSE(setup);
  // The offset alone makes no setup for labels; it is only carried along with a stock, as the
  // cards show below.
  writeSettings("[printing]\ncards = 3x5\noffset = 1,0\n");
  ASSERT_TRUE(sheetSetupFor(SheetKind::kLabels, &setup).isOk());
  EXPECT_FALSE(setup) << "a card stock is no label stock";
  ASSERT_TRUE(sheetSetupFor(SheetKind::kCards, &setup).isOk());
  ASSERT_TRUE(setup);
  EXPECT_EQ(setup->stock.name(), "3x5");
  EXPECT_NEAR(setup->offset.x, kPointsPerMillimetre, 1e-9);
}

TEST_F(SettingsTest, AnUnknownStockIsNamed) {
  // Here the status fails and the optional is empty too, unlike the case of no stock set, where
  // the status is ok.
  env_.set("VEXLOR_LABEL_STOCK", "Avery 99999");
  std::optional<SheetSetup> setup;
  Status found = sheetSetupFor(SheetKind::kLabels, &setup);
  ASSERT_FALSE(found.isOk());
  EXPECT_EQ(found.text(), "The sheet stock Avery 99999 is unknown (vexlor-data stock lists the stocks known)");
  EXPECT_FALSE(setup);
}

}  // namespace
}  // namespace vx::sheet
