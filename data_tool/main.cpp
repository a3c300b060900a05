// vexlor-data: verify, rebuild, dump and load the data files of a directory,
// export and import contacts as vCards, upgrade old files to the new format,
// and list and test the sheet stocks of labels and cards.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "build_info.h"
#include "data/upgrade_marker.h"
#include "data_tool/find/find_command.h"
#include "data_tool/recover/recover_command.h"
#include "data_tool/records/commands.h"
#include "data_tool/stock/stock_command.h"
#include "data_tool/upgrade/upgrade_command.h"
#include "data_tool/vcard/vcard_commands.h"

namespace {

using namespace vx::data_tool;

struct Request {
  std::string directory;
  std::vector<std::string> files;
  std::string file;
  DumpOptions dump;
  bool salvage = false;
  bool raw = false;
  bool removeOrphans = false;
  std::string contacts;  // "business" or "personal"
  bool strict = false;
  UpgradeOptions upgrade;
  std::string stock;  // a pattern, or the stock of the test sheet
  FindOptions find;
};

constexpr const char* kCommands[] = {"verify",  "rebuild", "dump",  "load", "export-vcard", "import-vcard",
                                     "upgrade", "recover", "stock", "find"};

// CLI11 reports an unknown command only as a missing one; name it instead.
bool knownCommand(int argc, char** argv, std::ostream& err) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-C") {
      ++i;
      continue;
    }
    if (arg.starts_with("-")) continue;
    for (const char* command : kCommands) {
      if (arg == command) return true;
    }
    err << "vexlor-data: unknown command " << arg
        << " (the commands are verify, rebuild, dump, load, export-vcard, import-vcard, upgrade, recover, stock, find)\n";
    return false;
  }
  return true;
}

ContactKind contactKind(const std::string& name) {
  return name == "business" ? ContactKind::kBusiness : ContactKind::kPersonal;
}

// A command's output is all it is for: one cut short is a failure.
int flushed(int code, const char* what) {
  if (std::cout.flush()) return code;
  std::cerr << "vexlor-data: the " << what << " could not be written in full to standard output\n";
  return kExitProblem;
}

int run(CLI::App& app, const Request& request) {
  // The sheet stocks are no data files: no directory, no upgrade matters.
  if (CLI::App* stock = app.get_subcommand("stock"); stock->parsed()) {
    if (stock->got_subcommand("test")) {
      return printStockTest(request.stock, isatty(STDOUT_FILENO), std::cout, std::cerr);
    }
    return flushed(listStocks(request.stock, std::cout, std::cerr), "list of stocks");
  }
  if (!request.directory.empty() && chdir(request.directory.c_str()) != 0) {
    std::cerr << "vexlor-data: cannot work in " << request.directory << ": " << std::strerror(errno) << "\n";
    return kExitProblem;
  }
  if (app.got_subcommand("upgrade")) return upgradeFiles(request.upgrade, std::cout, std::cerr);
  // Half of the files may have been switched: only the upgrade may finish that.
  if (UpgradeUnderWay()) {
    std::cerr << "vexlor-data: " << UpgradeUnderWayMessage(request.directory) << "\n";
    return kExitProblem;
  }
  if (app.got_subcommand("recover")) return recoverFiles(std::cout, std::cerr);
  if (app.got_subcommand("verify")) return verifyFiles(request.files, request.removeOrphans, std::cout, std::cerr);
  if (app.got_subcommand("rebuild")) return rebuildFile(request.file, request.salvage, std::cout, std::cerr);
  if (app.got_subcommand("find")) return flushed(findRecords(request.find, std::cout, std::cerr), "records found");
  if (app.got_subcommand("dump")) return flushed(dumpFile(request.file, request.dump, std::cout, std::cerr), "CSV");
  if (app.got_subcommand("export-vcard")) {
    return flushed(exportVcard(contactKind(request.contacts), std::cout, std::cerr), "vCards");
  }
  if (app.got_subcommand("import-vcard")) {
    return importVcard(contactKind(request.contacts), request.strict, std::cin, std::cout, std::cerr);
  }
  return loadFile(request.file, request.raw, std::cin, std::cout, std::cerr);
}

void addVcardCommands(CLI::App& app, Request& request) {
  const auto kinds = CLI::IsMember({"business", "personal"}, CLI::ignore_case);
  CLI::App* exporter = app.add_subcommand(
      "export-vcard", "Write the business or personal contacts as vCard 4.0 (UTF-8) to standard output");
  exporter->add_option("CONTACTS", request.contacts, "business or personal")->required()->transform(kinds);
  exporter->footer(
      "One card a contact, in record number order, with its phones and on-line services; lines end in CR LF\n"
      "and are folded at 75 octets. N and FN, ORG, ADR, TEL (VALUE=text; Work: work,voice, Cellular: cell,\n"
      "FAX: fax, Home: home,voice, Other: voice), IMPP for XMPP, Jabber and SIP (X-VEXLOR-SERVICE for other\n"
      "services) and NOTE. The record number is not written. Works beside a running Vexlor.");
  CLI::App* importer = app.add_subcommand(
      "import-vcard", "Add the cards of a vCard file (2.1, 3.0 or 4.0) from standard input as contacts, all or none");
  importer->add_option("CONTACTS", request.contacts, "business or personal")->required()->transform(kinds);
  importer->add_flag("--strict", request.strict,
                     "Refuse a card with a character that has no code page 437 form instead of storing it as '?'");
  importer->footer(
      "Each card becomes a contact numbered above the highest, its TELs phones in PHONES (fax: FAX; cell:\n"
      "Cellular; home: Home; work: Work; any other: Other; a ten-digit North American number is stored as\n"
      "domestic, any other as international) and its IMPP and X-VEXLOR-SERVICE services in OLS, in one unit\n"
      "of work beside a running Vexlor. A malformed card (BEGIN and END not paired, no FN in 3.0 or 4.0, bad\n"
      "QUOTED-PRINTABLE, a line that is no property, an unknown VERSION or CHARSET) or a control character\n"
      "refuses the import, naming the card and line. Afterwards standard error counts the properties left\n"
      "out (EMAIL, URL, ...) and the texts cut to their field, and lists the characters stored as '?'.");
}

void addRecoverCommand(CLI::App& app) {
  CLI::App* recover = app.add_subcommand(
      "recover", "Bring back a directory whose log cannot be applied, keeping every record the files and the log hold");
  recover->footer(
      "For a directory that vexlor and the other commands refuse with \"run vexlor-data recover\": a log damaged\n"
      "after its commit point, cut short, or copied in from another directory. The log is checked against each\n"
      "file set and written into a set only where it puts it further on: a set that matches the log gets the\n"
      "log's whole commits; a set that holds part of the commit the log cannot give back whole (the files\n"
      "often hold the newest data already) gets what is intact of that commit, and nothing older; any other\n"
      "set is kept as it is. The files are synced, and the log is set aside as VEXLOR.WAL.BAD (the next open\n"
      "starts a new one). Then every set is checked, and one that does not check out is rebuilt as rebuild\n"
      "--salvage does: what cannot be read goes to NAME.BAD. Needs the files to itself.");
}

void addUpgradeCommand(CLI::App& app, Request& request) {
  CLI::App* upgrade = app.add_subcommand(
      "upgrade", "Convert the data files of format version 2 into the new format, all or nothing");
  upgrade->add_flag("--keep-old", request.upgrade.keepOld, "Keep the old files in UPGRADE.OLD afterwards");
  upgrade->add_flag("--salvage", request.upgrade.salvage,
                    "Leave out, and list, the records that cannot be read and empty the memos that cannot; "
                    "the old files stay in UPGRADE.OLD");
  upgrade->footer(
      "Every set of the seven files that is there in the old format is read and checked in full (a unit of\n"
      "work the old version left cut off in VEXLOR.JNL is rolled back first); nothing is written before. The\n"
      "new sets are written into UPGRADE.NEW and checked record by record. Then UPGRADE.STATE is written, the\n"
      "old files are moved into UPGRADE.OLD and the new ones into their place, and UPGRADE.STATE is removed;\n"
      "meanwhile the other commands and vexlor refuse the directory. Stopped before UPGRADE.STATE is there,\n"
      "the old files are as they were; stopped after, running upgrade again finishes the switch. Records may\n"
      "get other positions; their numbers, and the links, stay. Sets in the new format already are left as\n"
      "they are. Needs the files to itself.");
}

void addFindCommand(CLI::App& app, Request& request) {
  CLI::App* find = app.add_subcommand("find", "List the contacts holding a text in any of their fields, phones or services");
  find->add_option("TEXT", request.find.text, "The text to look for")->required();
  find->add_option("--file", request.find.file, "Look through this data file only (BUSINESS, PERSONAL, HOUSE, SENATE or EXECUTIVE)")
      ->option_text("FILE");
  find->add_flag("--mutt", request.find.mutt,
                 "Write what a mail client's query command expects: a line with the count, then address, name and "
                 "company (or \"personal\") of each E-mail address found, tab-separated");
  find->footer(
      "The text is looked for anywhere in the names, company, address, city, state, zip code, country and notes of\n"
      "the business and personal contacts, and in their phone numbers (also by their digits alone) and the user\n"
      "IDs of their on-line services, as Ctrl+F in a list does: letter case and accents do not count (muller\n"
      "finds M\u00fcller). One line per record found, in record order: file, number, name, company, city and first\n"
      "phone, tab-separated. Exit code 0 when something was found, 1 when nothing was. Works beside a running\n"
      "Vexlor.");
}

void addStockCommand(CLI::App& app, Request& request) {
  CLI::App* stock = app.add_subcommand("stock", "List the sheet stocks that labels and cards can print on");
  stock->add_option("PATTERN", request.stock, "Only the stocks whose name or description holds this (any case)");
  stock->footer(
      "Each stock with its labels to a sheet, their size and the paper: the built-in ones (Avery 5160, 5163,\n"
      "L7160, L7163, the index cards 5388 and the single card 3x5), and the gLabels catalogue when glabels-data\n"
      "is installed. Vexlor prints on the stocks set in the [printing] section of vexlor.conf (labels =,\n"
      "cards =, offset = X,Y in mm) or by VEXLOR_LABEL_STOCK, VEXLOR_CARD_STOCK and VEXLOR_STOCK_OFFSET.");
  CLI::App* test = stock->add_subcommand(
      "test", "Write a PDF sheet with the outline and number of every label, for checking a printer's alignment");
  test->add_option("NAME", request.stock, "The stock: its part, with or without the brand (5160, Avery L7160)")
      ->required();
  test->footer("The sheet goes to standard output (vexlor-data stock test 5160 > test.pdf), moved by the offset set.");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Checks, repairs, exports, bulk-loads and upgrades the Vexlor data files.", "vexlor-data"};
  app.require_subcommand(1);
  app.footer("Exit codes: 0 done; 1 a problem with the data or the files; 2 an unknown file, field, key or option.");
  app.set_version_flag("--version", "vexlor-data " + std::string(vx::build::kVersion), "Show the version and exit");
  Request request;
  app.add_option("-C", request.directory, "Work on the data files of DIR instead of the current directory")
      ->option_text("DIR");

  CLI::App* verify = app.add_subcommand(
      "verify", "Check data, memo and key files against each other, and phones and services for orphans");
  verify->add_option("FILE", request.files, "Data files to check (default: every one present)");
  verify->add_flag("--remove-orphans", request.removeOrphans,
                   "Delete the orphans found, in one transaction per file, beside a running Vexlor");
  verify->footer(
      "PHONES and OLS are checked for orphans whenever they are checked, also when named alone: records\n"
      "whose business or personal link names no contact in BUSINESS or PERSONAL (read for this, beside a\n"
      "running Vexlor), or whose links are both 0. A missing contact file has no contacts, so every record\n"
      "linked to it is an orphan. When a contact file cannot be read completely no orphan is looked for,\n"
      "and none removed. Orphans are a problem (exit code 1) unless --remove-orphans removed them all and\n"
      "there was no other.");
  CLI::App* rebuild = app.add_subcommand("rebuild", "Rebuild every key of a data file");
  rebuild->add_option("FILE", request.file, "The data file")->required();
  rebuild->add_flag("--salvage", request.salvage,
                    "Move records and memos that cannot be read into FILE.BAD and rebuild over the rest");
  CLI::App* dump = app.add_subcommand("dump", "Write the records of a data file as CSV in UTF-8 to standard output");
  dump->add_option("FILE", request.file, "The data file")->required();
  CLI::Option* key =
      dump->add_option("--key", request.dump.key,
                       "Write the records in the order of this key (records without an entry in it are left out)")
          ->option_text("NAME");
  dump->add_flag("--salvage", request.dump.salvage,
                 "Write every record that can be read, in record order, and list the others on standard error")
      ->excludes(key);
  dump->add_flag("--raw", request.dump.raw, "Write the stored bytes (code page 437) instead of UTF-8");
  CLI::App* load = app.add_subcommand("load", "Add the records of a UTF-8 CSV from standard input, all or none");
  load->add_option("FILE", request.file, "The data file")->required();
  load->add_flag("--raw", request.raw,
                 "Store the bytes of the CSV as they are instead of reading UTF-8 (control bytes refused all the same)");
  load->footer(
      "Nothing is loaded when any row is refused; each refusal names its line and field. Refused, with their\n"
      "character position: control bytes (0x00-0x1F, 0x7F, and the glyphs stored as them, such as U+2640 for\n"
      "the form feed 0x0C), except carriage returns and line feeds in a memo. Refused too: texts longer than\n"
      "their field, numbers their type cannot hold, and a House district outside 0-99 (the forms and lists\n"
      "show two digits).");

  addVcardCommands(app, request);
  addUpgradeCommand(app, request);
  addRecoverCommand(app);
  addStockCommand(app, request);
  addFindCommand(app, request);

  if (!knownCommand(argc, argv, std::cerr)) return kExitUsage;
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    app.exit(error);
    return kExitUsage;
  }
  return run(app, request);
}
