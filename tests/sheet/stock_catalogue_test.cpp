// The sheet stocks: the built-in ones, the gLabels catalogue read from its
// template files (an equivalent part, several layouts, lengths in units, a
// damaged file), and finding a stock by its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/report/sheet/lengths.h"
#include "platform/report/sheet/stock_catalogue.h"
#include "tests/data/temp_dir.h"

namespace vx::sheet {
namespace {

namespace fs = std::filesystem;

// The folder is made first because ofstream does not create one. The stream is a temporary that
// closes at the end of its statement, so the file is complete before the catalogue reads it.
void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Tabloid is left out of these sizes, so the template that asks for it cannot be resolved. The
// template with the size Other brings its own width and height instead.
constexpr const char* kPaperSizes = R"(<?xml version="1.0"?>
<Glabels-paper-sizes>
  <Paper-size id="A4" _name="A4" pwg_size="iso_a4" width="210mm" height="297mm"/>
  <Paper-size id="US-Letter" _name="US Letter" pwg_size="na_letter" width="8.5in" height="11in"/>
  <Paper-size id="A5" _name="A5" pwg_size="iso_a5" width="148mm" height="210mm"/>
</Glabels-paper-sizes>
)";

// Equivalents before and after the part they name, and one of another.
constexpr const char* kAcme = R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Acme" part="E2" equiv="E1"/>
  <Template brand="Acme" part="E1" size="A5" _description="Address labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="50mm" height="2in" round="1mm">
      <Markup-margin size="3pt"/>
      <Layout nx="2" ny="3" x0="10mm" y0="0.5in" dx="60mm" dy="2in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="E3" equiv="E2" _description="Its own description"/>
  <Template brand="Acme" part="E9" equiv="NOSUCH"/>
  <Template brand="Acme" part="Two" size="Other" width="200pt" height="300pt" _description="Two layouts">
    <Label-round id="0" radius="20pt">
      <Layout nx="1" ny="2" x0="100pt" y0="10pt" dx="0" dy="100pt"/>
      <Layout nx="2" ny="1" x0="10pt" y0="60pt" dx="50pt" dy="0"/>
    </Label-round>
  </Template>
  <Template brand="Acme" part="Bad" size="Tabloid"><Label-rectangle id="0" width="1in" height="1in"><Layout nx="1" ny="1"/></Label-rectangle></Template>
  <Template brand="Avery" part="5160" size="A5" _description="Not the built-in one">
    <Label-rectangle id="0" width="1in" height="1in"><Layout nx="1" ny="1"/></Label-rectangle>
  </Template>
  <Template brand="Other" part="5160" size="A5" _description="Another brand's 5160">
    <Label-rectangle id="0" width="1in" height="1in"><Layout nx="1" ny="1"/></Label-rectangle>
  </Template>
  <Template brand="Other" part="X1" size="A5"><Label-rectangle id="0" width="1in" height="1in"><Layout nx="1" ny="1"/></Label-rectangle></Template>
  <Template brand="Third" part="X1" size="A5"><Label-rectangle id="0" width="1in" height="1in"><Layout nx="1" ny="1"/></Label-rectangle></Template>
</Glabels-templates>
)";

class CatalogueTest : public ::testing::Test {
 protected:
  // The files must be in place before withGlabels reads the folder, so the catalogue is assigned
  // last. By name the damaged file stands between acme and zeta, with a good file on either side.
  CatalogueTest() {
    writeFile(dir_.path() / "templates" / "paper-sizes.xml", kPaperSizes);
    writeFile(dir_.path() / "templates" / "acme-templates.xml", kAcme);
    // The text breaks off inside a tag, so the XML parser has to fail on it.
    writeFile(dir_.path() / "templates" / "broken-templates.xml",
              "<?xml version=\"1.0\"?>\n<Glabels-templates>\n  <Template brand=\"B\" part=\"1\"\n");
    writeFile(dir_.path() / "templates" / "zeta-templates.xml",
              R"(<Glabels-templates><Template brand="Zeta" part="Z1" size="US-Letter">
                 <Label-ellipse id="0" width="2in" height="1in"><Layout nx="1" ny="1"/></Label-ellipse>
                 </Template></Glabels-templates>)");
    catalogue_ = StockCatalogue::withGlabels((dir_.path() / "templates").string());
  }

  // The reference points into catalogue_ and is good while the fixture lives. After a failed
  // lookup it refers to a static empty template, so the test goes on to its own checks without
  // following a null pointer.
  const StockTemplate& find(const std::string& name) {
    const StockTemplate* stock = nullptr;
    Status found = catalogue_.find(name, &stock);
    EXPECT_TRUE(found.isOk()) << name << ": " << found.text();
    static const StockTemplate none;
    return stock ? *stock : none;
  }

  testing::TempDir dir_;
  StockCatalogue catalogue_;
};

TEST_F(CatalogueTest, TemplatesAreReadWithTheirPaperLabelAndLayouts) {
  const StockTemplate& e1 = find("Acme E1");
  EXPECT_EQ(e1.description, "Address labels");
  EXPECT_EQ(e1.paper, "A5");
  EXPECT_NEAR(e1.pageWidth, 148 * kPointsPerMillimetre, 1e-9);
  EXPECT_NEAR(e1.labelWidth, 50 * kPointsPerMillimetre, 1e-9);
  // Two inches of 72 points. The template mixes millimetres, inches and points on purpose, and all
  // of them must arrive as points.
  EXPECT_NEAR(e1.labelHeight, 144, 1e-9);
  EXPECT_NEAR(e1.round, kPointsPerMillimetre, 1e-9);
  EXPECT_NEAR(e1.margin, 3, 1e-9);
  EXPECT_EQ(e1.labelsPerSheet(), 6);
  // x0 plus one dx: 10 mm + 60 mm = 70 mm.
  EXPECT_NEAR(e1.labelBoxes()[1].x, 70 * kPointsPerMillimetre, 1e-9) << "label 2 is right of label 1";
  // With two labels across, index 2 is the first of row two: y0 of 0.5 inch is 36 points, plus one
  // dy of 144.
  EXPECT_NEAR(e1.labelBoxes()[2].y, 36 + 144, 1e-9) << "label 3 starts the second row";
}

TEST_F(CatalogueTest, AnEquivalentPartHasTheShapeOfThePartItNames) {
  const StockTemplate& e1 = find("Acme E1");
  // E2 stands before E1 in the file, so the part it names is not yet known when E2 is read;
  // equivalents can only be settled once the parts are there.
  const StockTemplate& e2 = find("Acme E2");
  EXPECT_EQ(e2.part, "E2");
  // E2 has no description of its own and takes that of E1, whereas E3 below keeps its own.
  EXPECT_EQ(e2.description, "Address labels");
  EXPECT_EQ(e2.labelWidth, e1.labelWidth);
  EXPECT_EQ(e2.labelsPerSheet(), 6);
  const StockTemplate& e3 = find("Acme E3");
  EXPECT_EQ(e3.description, "Its own description") << "an equivalent of an equivalent";
  EXPECT_EQ(e3.labelHeight, e1.labelHeight);
}

// Several layouts interleave; the labels are numbered row by row.
TEST_F(CatalogueTest, ATemplateWithTwoLayoutsNumbersItsLabelsRowByRow) {
  const StockTemplate& two = find("Acme Two");
  EXPECT_EQ(two.shape, LabelShape::kRound);
  // A round label has a radius of 20 points, so its box is 40 wide.
  EXPECT_EQ(two.labelWidth, 40);
  EXPECT_EQ(two.pageWidth, 200);
  ASSERT_EQ(two.labelsPerSheet(), 4);
  const std::vector<Rect> boxes = two.labelBoxes();
  // The first layout gives (100,10) and (100,110), the second (10,60) and (60,60). Ordered by y
  // and then by x, the second layout's row falls between the two labels of the first; numbering
  // layout by layout would put (100,110) second.
  const double corners[][2] = {{100, 10}, {10, 60}, {60, 60}, {100, 110}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(boxes[i].x, corners[i][0]) << "label " << i + 1;
    EXPECT_EQ(boxes[i].y, corners[i][1]) << "label " << i + 1;
  }
}

TEST_F(CatalogueTest, ADamagedFileIsNamedAndTheOthersAreStillRead) {
  const std::string broken = (dir_.path() / "templates" / "broken-templates.xml").string();
  bool named = false;
  for (const std::string& problem : catalogue_.problems()) {
    // Only the start of the message is compared, since what follows it is detail about the XML
    // error.
    if (problem.starts_with(broken + ": not well-formed XML")) named = true;
  }
  EXPECT_TRUE(named) << ::testing::PrintToString(catalogue_.problems());
  EXPECT_EQ(find("Zeta Z1").shape, LabelShape::kEllipse) << "a file after the damaged one";
  EXPECT_EQ(find("Acme E1").part, "E1") << "a file before it";
}

TEST_F(CatalogueTest, TemplatesThatCannotBeUsedAreNamedAndLeftOut) {
  const auto& problems = catalogue_.problems();
  // Looks for the text anywhere in a problem, so whatever else the message says around it does not
  // matter.
  auto has = [&](const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("Acme Bad is left out: the paper size Tabloid is unknown"));
  EXPECT_TRUE(has("Acme E9 is left out: the part NOSUCH it is equivalent to is not in the catalogue"));
  const StockTemplate* stock = nullptr;
  // Naming the problem is not enough: the template must not be found either.
  EXPECT_FALSE(catalogue_.find("Acme Bad", &stock).isOk());
}

TEST_F(CatalogueTest, ANameIsThePartWithOrWithoutTheBrandInAnyCase) {
  struct Case {
    const char* name;
    const char* found;  // nullptr: refused
    const char* message;
  };
  // A built-in part wins over another brand's part of the same number, and the other one is
  // reached by adding its brand. Spaces at the ends and repeated ones inside do not count. X1
  // belongs to two brands, neither of them built in, so it is refused with both named.
  const Case cases[] = {
      {"5160", "Avery 5160", nullptr},  // built in, although another brand has a 5160
      {"Avery 5160", "Avery 5160", nullptr},
      {"  avery   5160 ", "Avery 5160", nullptr},
      {"Other 5160", "Other 5160", nullptr},
      {"l7160", "Avery L7160", nullptr},
      {"3X5", "3x5", nullptr},
      {"acme e2", "Acme E2", nullptr},
      {"E2", "Acme E2", nullptr},
      {"X1", nullptr, "The sheet stock X1 is a part of several brands (Other X1, Third X1): name the brand too"},
      {"9999", nullptr, "The sheet stock 9999 is unknown (vexlor-data stock lists the stocks known)"},
  };
  for (const Case& c : cases) {
    const StockTemplate* stock = nullptr;
    Status found = catalogue_.find(c.name, &stock);
    if (c.found) {
      ASSERT_TRUE(found.isOk()) << c.name << ": " << found.text();
      EXPECT_EQ(stock->name(), c.found) << c.name;
    } else {
      ASSERT_FALSE(found.isOk()) << c.name;
      EXPECT_EQ(found.text(), c.message);
    }
  }
  // The test file has an Avery 5160 on A5, so the paper shows which of the two templates was kept.
  EXPECT_EQ(find("Avery 5160").paper, "US-Letter") << "the built-in stock is kept";
}

TEST(BuiltInStocks, WithoutTheCatalogueTheBuiltInStocksAreThere) {
  testing::TempDir dir;
  const StockCatalogue catalogue = StockCatalogue::withGlabels((dir.path() / "no-such-folder").string());
  // A folder that does not exist is no problem to report; the catalogue simply has the built-in
  // stocks.
  EXPECT_TRUE(catalogue.problems().empty());
  struct Case {
    const char* name;
    int labels;
    double widthInches, heightInches;
  };
  // Sizes are in inches and multiplied by 72 below. Widths such as 181.4 / 72 are really given in
  // points, and come back as 181.4.
  const Case cases[] = {{"5160", 30, 2.625, 1},          {"5163", 10, 4, 2},       {"L7160", 21, 181.4 / 72, 1.5},
                        {"L7163", 14, 280.9 / 72, 1.5}, {"5388", 3, 5, 3},         {"3x5", 1, 5, 3}};
  for (const Case& c : cases) {
    const StockTemplate* stock = nullptr;
    ASSERT_TRUE(catalogue.find(c.name, &stock).isOk()) << c.name;
    EXPECT_EQ(stock->labelsPerSheet(), c.labels) << c.name;
    EXPECT_NEAR(stock->labelWidth, c.widthInches * 72, 1e-9) << c.name;
    EXPECT_NEAR(stock->labelHeight, c.heightInches * 72, 1e-9) << c.name;
  }
  // As many as the cases above, so a new built-in stock needs both a case there and a new count
  // here.
  EXPECT_EQ(catalogue.templates().size(), 6u);
}

// The built-in stocks are the catalogue's own shapes, so that a stock prints
// alike with and without glabels-data (checked where it is installed).
TEST(BuiltInStocks, AreTheShapesOfTheGlabelsCatalogue) {
  const std::string folder = StockCatalogue::glabelsFolder();
  if (folder.empty()) GTEST_SKIP() << "glabels-data is not installed";
  const StockCatalogue builtIn;
  const StockCatalogue catalogue = StockCatalogue::withGlabels(folder);
  // Shows that the folder was really read, since the built-in stocks alone would come to only six.
  EXPECT_GT(catalogue.templates().size(), 1000u);
  // Read with a fresh catalogue of the folder's own templates only: the
  // built-in ones win by name, so look the parts up by their gLabels names.
  struct Pair {
    const char* builtIn;
    const char* glabels;
  };
  // The catalogue lists the two L parts without their letter, so each pair gives both names.
  const Pair pairs[] = {{"5160", "Avery 5160"}, {"5163", "Avery 5163"}, {"L7160", "Avery 7160"},
                        {"L7163", "Avery 7163"}, {"5388", "Avery 5388"}};
  for (const Pair& pair : pairs) {
    const StockTemplate* ours = nullptr;
    const StockTemplate* theirs = nullptr;
    ASSERT_TRUE(builtIn.find(pair.builtIn, &ours).isOk());
    ASSERT_TRUE(catalogue.find(pair.glabels, &theirs).isOk()) << pair.glabels;
    EXPECT_NEAR(ours->pageWidth, theirs->pageWidth, 1e-6) << pair.builtIn;
    EXPECT_NEAR(ours->labelWidth, theirs->labelWidth, 1e-6) << pair.builtIn;
    EXPECT_NEAR(ours->labelHeight, theirs->labelHeight, 1e-6) << pair.builtIn;
    EXPECT_NEAR(ours->margin, theirs->margin, 1e-6) << pair.builtIn;
    // Stops the test when the counts differ, because the loop below uses one stock's indexes on
    // the other's boxes.
    ASSERT_EQ(ours->labelsPerSheet(), theirs->labelsPerSheet()) << pair.builtIn;
    for (size_t i = 0; i < ours->labelBoxes().size(); ++i) {
      EXPECT_NEAR(ours->labelBoxes()[i].x, theirs->labelBoxes()[i].x, 1e-6) << pair.builtIn << " label " << i + 1;
      EXPECT_NEAR(ours->labelBoxes()[i].y, theirs->labelBoxes()[i].y, 1e-6) << pair.builtIn << " label " << i + 1;
    }
  }
}

TEST(Lengths, AreReadInTheirUnits) {
  struct Case {
    const char* text;
    double points;  // < 0: no length
  };
  // Everything comes out in points: 2.625 x 72 = 189, a pica is 12, and a bare number is taken as
  // points already. Spaces around the length are allowed. A unit without a number, an empty text,
  // an unknown unit and a decimal comma give no length, so "1,5mm" is not read as 1.
  const Case cases[] = {{"2.625in", 189}, {"25.4mm", 72}, {"1cm", 720 / 25.4}, {"1pc", 12}, {"9pt", 9},
                        {"5", 5},         {" 0.5in ", 36}, {"in", -1},         {"", -1},     {"3 furlongs", -1},
                        {"1,5mm", -1}};
  for (const Case& c : cases) {
    const std::optional<double> length = parseLength(c.text);
    if (c.points < 0) {
      EXPECT_FALSE(length) << c.text;
    } else {
      // Ends the test if there is no length, because the next line reads the value.
      ASSERT_TRUE(length) << c.text;
      EXPECT_NEAR(*length, c.points, 1e-9) << c.text;
    }
  }
}

}  // namespace
}  // namespace vx::sheet
