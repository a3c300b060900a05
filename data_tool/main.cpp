// vexlor-data: verify, rebuild, dump and load the data files of a directory,
// export and import contacts as vCards, upgrade old files to the new format,
// and list and test the sheet stocks of labels and cards.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "build_info.h"
#include "data/upgrade_marker.h"
#include "data_tool/find/find_command.h"
#include "data_tool/recover/recover_command.h"
#include "data_tool/records/commands.h"
#include "data_tool/stock/stock_command.h"
#include "data_tool/upgrade/upgrade_command.h"
#include "data_tool/vcard/vcard_commands.h"
#include "platform/os/usage_error.h"

namespace {

using namespace vx::data_tool;

// What the command line asked for, filled by CLI11 through references during parse and read by run
// afterwards, so it has to outlive both. Some fields serve several commands: file is used by
// rebuild, dump and load, contacts by both vCard commands, and stock by the list and the test
// sheet. They cannot collide, as one run takes at most one command.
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

constexpr int kOptionColumn = 20;

// Kept in step by hand with the commands added in main and with the list in knownCommand's
// message. A command added there but not here is refused before CLI11 sees it.
constexpr const char* kCommands[] = {"verify",  "rebuild", "dump",  "load", "export-vcard", "import-vcard",
                                     "upgrade", "recover", "stock", "find"};

// CLI11 reports an unknown command only as a missing one; name it instead.
bool knownCommand(int argc, char** argv, std::ostream& err) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // -C has its value in the next argument, so both are passed over. Otherwise, in `-C data
    // verify`, the word data would be taken for the command and refused.
    if (arg == "-C") {
      ++i;
      continue;
    }
    // The program's other options, help and version, take no value, so skipping the one argument
    // is enough. An option of a command is not reached, because the command's own name ends the
    // loop first.
    if (arg.starts_with("-")) continue;
    for (const char* command : kCommands) {
      // The first plain word decides, and what follows belongs to the command: in `find verify`
      // the word verify is the text to look for.
      if (arg == command) return true;
    }
    err << "vexlor-data: unknown command " << arg
        << " (the commands are verify, rebuild, dump, load, export-vcard, import-vcard, upgrade, recover, stock, find)\n";
    return false;
  }
  // A line without any plain word passes. After parsing, main answers it with the help or the
  // version, or says that a command is needed.
  return true;
}

// Any name but "business" means personal. That holds because the option accepts only the two names
// and passes them on in lower case.
ContactKind contactKind(const std::string& name) {
  return name == "business" ? ContactKind::kBusiness : ContactKind::kPersonal;
}

// A command's output is all it is for: one cut short is a failure.
int flushed(int code, const char* what) {
  // Text may sit in the stream's buffer until now, so a full disk or a closed pipe can show only
  // at this flush. A write that failed earlier counts too, since the stream keeps its failed
  // state. The command's own code is returned only when everything went out; otherwise
  // kExitProblem replaces it, even where the command succeeded.
  if (std::cout.flush()) return code;
  std::cerr << "vexlor-data: the " << what << " could not be written in full to standard output\n";
  return kExitProblem;
}

// Carries out the one command parsed, and the order of the steps matters. The stock commands
// return before the directory is touched, -C takes effect before any data file is looked at, and
// upgrade is taken ahead of the check for an unfinished upgrade. Each command below that check can
// rely on no switch of files being half done.
int run(CLI::App& app, const Request& request) {
  // The sheet stocks are no data files: no directory, no upgrade matters.
  if (CLI::App* stock = app.get_subcommand("stock"); stock->parsed()) {
    // stock counts as parsed in both cases, so its subcommand is asked for first. request.stock is
    // then the name of one stock, and otherwise a pattern for the list.
    if (stock->got_subcommand("test")) {
      return printStockTest(request.stock, isatty(STDOUT_FILENO), std::cout, std::cerr);
    }
    return flushed(listStocks(request.stock, std::cout, std::cerr), "list of stocks");
  }
  // Changing the working directory makes -C hold for everything after it without passing the
  // directory on: UpgradeUnderWay, for one, takes no directory. Without -C the current directory
  // is used.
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
  // recover, verify, rebuild and the two that add records return their code without flushed: what
  // counts is the state of the files, not the text on standard output.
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
  // load is what remains: main has refused a line without a command, and every other name in
  // kCommands has returned above. A new command without its own branch would end up here and read
  // standard input as a CSV.
  return loadFile(request.file, request.raw, std::cin, std::cout, std::cerr);
}

// A -h,--help flag of the program or of a command, read once the whole line
// is parsed: CLI11's own help flag would answer before an unknown option
// after it was seen.
struct HelpFlags {
  // Each bool has its own allocation because CLI11 keeps a reference to it. Held directly in the
  // vector, the values would move when it grows, and parsing would write to the old place.
  std::vector<std::pair<CLI::App*, std::unique_ptr<bool>>> flags;

  CLI::App* add(CLI::App* app) {
    // Called without a name, this takes away CLI11's own help flag. It has to come before
    // add_flag, since CLI11 refuses a second option of the same name in one command.
    app->set_help_flag();
    flags.emplace_back(app, std::make_unique<bool>(false));
    app->add_flag("-h,--help", *flags.back().second, "Show this help and exit");
    return app;
  }
  // The one asked for, the innermost command first; nullptr when none was.
  const CLI::App* asked() const {
    // A command is added after the one that holds it, so going backward meets the inner one first.
    // For `stock -h test -h` both flags are set, and the help of test is found before that of
    // stock.
    for (auto it = flags.rbegin(); it != flags.rend(); ++it) {
      if (*it->second) return it->first;
    }
    return nullptr;
  }
};

// Help that was asked for is a result, so it goes to standard output with kExitOk; usage errors go
// to standard error with kExitUsage.
int showHelp(const CLI::App& app) {
  std::string text = app.help();
  if (!text.ends_with('\n')) text += '\n';
  std::cout << text;
  return kExitOk;
}

void addVcardCommands(CLI::App& app, Request& request, HelpFlags& help) {
  // Used with transform, IsMember also rewrites the value to the spelling listed here: `Business`
  // arrives as "business", which contactKind compares exactly.
  const auto kinds = CLI::IsMember({"business", "personal"}, CLI::ignore_case);
  CLI::App* exporter =
      help.add(app.add_subcommand("export-vcard", "Write the business or personal contacts as vCard 4.0"));
  exporter->add_option("CONTACTS", request.contacts, "business or personal")->required()->transform(kinds);
  // The footers describe what the command functions do, and nothing ties the two together, so a
  // change of behaviour there needs the matching change of text here.
  exporter->footer(
      "One card a contact, in record number order, in UTF-8 on standard output,\n"
      "with its phones and on-line services; lines end in CR LF and are folded at\n"
      "75 octets. N and FN, ORG, ADR, TEL (VALUE=text; Work: work,voice,\n"
      "Cellular: cell, FAX: fax, Home: home,voice, Other: voice), EMAIL for the\n"
      "service E-mail, IMPP for XMPP, Jabber and SIP (X-VEXLOR-SERVICE for the\n"
      "others), NOTE, and a UID that stays the contact's from one export to the\n"
      "next. Works beside a running Vexlor.");
  CLI::App* importer = help.add(app.add_subcommand("import-vcard", "Add the cards of a vCard file as contacts"));
  importer->add_option("CONTACTS", request.contacts, "business or personal")->required()->transform(kinds);
  importer->add_flag("--strict", request.strict, "Refuse a card with a text too long for its field");
  importer->footer(
      "Reads vCard 2.1, 3.0 and 4.0 from standard input. Each card becomes a\n"
      "contact numbered above the highest: its TELs phones in PHONES (fax: FAX;\n"
      "cell: Cellular; home: Home; work: Work; any other: Other; a ten-digit North\n"
      "American number domestic, any other international, an extension after the\n"
      "number), its EMAILs the service E-mail and its IMPP and X-VEXLOR-SERVICE\n"
      "services in OLS; all in one unit of work, all or none, beside a running\n"
      "Vexlor. A card whose UID names a contact of the file is left alone. A\n"
      "malformed card, a card that gives a contact no name a list could show, or\n"
      "a control character refuses the import, naming the card and line.\n"
      "Every character is kept, in NFC. Standard error counts what was left out\n"
      "and the texts cut to their field's columns (refused with --strict).");
}

// Takes no Request, since recover has no arguments or options of its own besides help; it works on
// the directory as a whole.
void addRecoverCommand(CLI::App& app, HelpFlags& help) {
  CLI::App* recover = help.add(app.add_subcommand(
      "recover", "Bring back a directory whose log cannot be applied"));
  recover->footer(
      "For a directory that vexlor and the other commands refuse with \"run\n"
      "vexlor-data recover\": a log damaged after its commit point, cut short, or\n"
      "copied in from another directory. Every record the files and the log hold\n"
      "is kept. The log is checked against each file set and written into a set\n"
      "only where it puts it further on: a set that matches the log gets the log's\n"
      "whole commits; a set that holds part of the commit the log cannot give back\n"
      "whole (the files often hold the newest data already) gets what is intact of\n"
      "that commit, and nothing older; any other set is kept as it is. The files\n"
      "are synced, and the log is set aside as VEXLOR.WAL.BAD (the next open\n"
      "starts a new one). Then every set is checked, and one that does not check\n"
      "out is rebuilt as rebuild --salvage does: what cannot be read goes to\n"
      "NAME.BAD. Needs the files to itself.");
}

void addUpgradeCommand(CLI::App& app, Request& request, HelpFlags& help) {
  CLI::App* upgrade =
      help.add(app.add_subcommand("upgrade", "Convert the files of format versions 2 and 3, all or nothing"));
  // Both flags land in request.upgrade, which run hands over whole. Neither excludes the other, so
  // they can be given together.
  upgrade->add_flag("--keep-old", request.upgrade.keepOld, "Keep the old files in UPGRADE.OLD afterwards");
  upgrade->add_flag("--salvage", request.upgrade.salvage,
                    "Leave out, and list, the records that cannot be read,\n"
                    "and empty the memos that cannot; the old files stay in\n"
                    "UPGRADE.OLD");
  upgrade->footer(
      "Every set of the seven files that is there in the old format is read and\n"
      "checked in full (a unit of work the old version left cut off in VEXLOR.JNL\n"
      "is rolled back first); nothing is written before. The new sets are written\n"
      "into UPGRADE.NEW and checked record by record. Then UPGRADE.STATE is\n"
      "written, the old files are moved into UPGRADE.OLD and the new ones into\n"
      "their place, and UPGRADE.STATE is removed; meanwhile the other commands\n"
      "and vexlor refuse the directory. Stopped before UPGRADE.STATE is there, the\n"
      "old files are as they were; stopped after, running upgrade again finishes\n"
      "the switch. Records may get other positions; their numbers, and the links,\n"
      "stay. Sets in the new format already are left as they are. Needs the files\n"
      "to itself.");
}

void addFindCommand(CLI::App& app, Request& request, HelpFlags& help) {
  CLI::App* find = help.add(app.add_subcommand("find", "List the contacts holding a text anywhere"));
  // required() asks only that the argument is there. A text of nothing but spaces passes here and
  // is refused by findRecords, with the same exit code.
  find->add_option("TEXT", request.find.text, "The text to look for")->required();
  // The name is not checked here: findRecords refuses an unknown one with kExitUsage, the code an
  // unknown option gets as well. When the option is left out the field stays empty, which stands
  // for both contact files.
  find->add_option("--file", request.find.file, "Look through this data file only")->option_text("FILE");
  find->add_flag("--mutt", request.find.mutt, "Write what a mail client's query command expects");
  find->footer(
      "The text is looked for anywhere in the names, company, address, city, state,\n"
      "zip code, country and notes of the business and personal contacts, and in\n"
      "their phone numbers (by their digits too) and the user IDs of their on-line\n"
      "services, as Ctrl+F in a list does: letter case and accents do not count.\n"
      "--file names BUSINESS, PERSONAL, HOUSE, SENATE or EXECUTIVE. One line per\n"
      "record found, in record order: file, number, name, company, city and first\n"
      "phone, tab-separated. --mutt: a line with the count, then address, name and\n"
      "company (or \"personal\") of each E-mail address found. Exit code 0 when\n"
      "something was found, 1 when nothing was. Works beside a running Vexlor.");
}

void addStockCommand(CLI::App& app, Request& request, HelpFlags& help) {
  CLI::App* stock = help.add(app.add_subcommand("stock", "List the sheet stocks labels and cards can print on"));
  // Optional, unlike the NAME of the test sheet: with `stock` alone, listStocks gets an empty
  // pattern.
  stock->add_option("PATTERN", request.stock, "Only the stocks whose name or description holds this");
  stock->footer(
      "Each stock with its labels to a sheet, their size and the paper: the\n"
      "built-in ones (Avery 5160, 5163, L7160, L7163, the index cards 5388 and the\n"
      "single card 3x5), and the gLabels catalogue when glabels-data is installed.\n"
      "Vexlor prints on the stocks set in the [printing] section of vexlor.conf\n"
      "(labels =, cards =, offset = X,Y in mm) or by VEXLOR_LABEL_STOCK,\n"
      "VEXLOR_CARD_STOCK and VEXLOR_STOCK_OFFSET.");
  // Nested under stock, so the branch at the top of run handles both. CLI11 tries subcommands
  // before plain arguments: in `stock test 5160`, test is the subcommand and 5160 its NAME, while
  // in `stock 5160` it is the PATTERN.
  CLI::App* test =
      help.add(stock->add_subcommand("test", "Write a PDF sheet with every label's outline and number"));
  test->add_option("NAME", request.stock, "The stock: its part, with or without the brand\n(5160, Avery L7160)")
      ->required();
  test->footer(
      "For checking a printer's alignment. The sheet goes to standard output\n"
      "(vexlor-data stock test 5160 > test.pdf), moved by the offset set.");
}

}  // namespace

// Declares the whole command line, then settles it in a fixed order: an unknown command, errors of
// parsing, help, version, no command at all, and only then the command itself. Nothing touches the
// data files before run.
int main(int argc, char** argv) {
  CLI::App app{"Checks, repairs, exports, bulk-loads and upgrades the Vexlor data files.", "vexlor-data"};
  app.get_formatter()->column_width(kOptionColumn);  // the commands' share it: every help within 80 columns
  // Zero has to be allowed so that --help and --version work without a command; a line with
  // neither is refused after parsing. The upper limit of one is what lets the commands share
  // fields of Request.
  app.require_subcommand(0, 1);
  app.footer(
      "Exit codes: 0 done; 1 a problem with the data or the files; 2 an unknown\n"
      "file, field, key or option.");
  HelpFlags help;
  // The program goes in before any command, so that asked(), which searches from the end, prefers
  // a command's help to the general one.
  help.add(&app);
  bool version = false;
  app.add_flag("--version", version, "Show the version and exit");
  Request request;
  // -C belongs to the program, and no command is set to pass unknown options up to it, so it has
  // to stand before the command: `-C data verify`, not `verify -C data`.
  app.add_option("-C", request.directory, "Work on the data files of DIR")->option_text("DIR");

  CLI::App* verify = help.add(app.add_subcommand("verify", "Check data, memo and key files, and phones for orphans"));
  // Since request.files is a vector, CLI11 collects any number of names into it. With none given
  // it stays empty, which verifyFiles is to take as every file present.
  verify->add_option("FILE", request.files, "Data files to check (default: every one present)");
  verify->add_flag("--remove-orphans", request.removeOrphans,
                   "Delete the orphans found, in one transaction per file,\nbeside a running Vexlor");
  verify->footer(
      "PHONES and OLS are checked for orphans whenever they are checked, also\n"
      "when named alone: records whose business or personal link names no contact\n"
      "in BUSINESS or PERSONAL (read for this, beside a running Vexlor), or whose\n"
      "links are both 0. A missing contact file has no contacts, so every record\n"
      "linked to it is an orphan. When a contact file cannot be read completely no\n"
      "orphan is looked for, and none removed. Orphans are a problem (exit code 1)\n"
      "unless --remove-orphans removed them all and there was no other.");
  CLI::App* rebuild = help.add(app.add_subcommand("rebuild", "Rebuild every key of a data file"));
  rebuild->add_option("FILE", request.file, "The data file")->required();
  rebuild->add_flag("--salvage", request.salvage,
                    "Move records and memos that cannot be read into FILE.BAD\nand rebuild over the rest");
  CLI::App* dump = help.add(app.add_subcommand("dump", "Write the records of a data file as CSV in UTF-8"));
  dump->add_option("FILE", request.file, "The data file")->required();
  // Kept in a variable so that --salvage below can exclude it. One writes in key order and leaves
  // out records without an entry, the other writes every readable record in record order, so CLI11
  // refuses the two together.
  CLI::Option* key =
      dump->add_option("--key", request.dump.key,
                       "Write the records in the order of this key (records\nwithout an entry in it are left out)")
          ->option_text("NAME");
  dump->add_flag("--salvage", request.dump.salvage,
                 "Write every record that can be read, in record order,\nand list the others on standard error")
      ->excludes(key);
  dump->add_flag("--raw", request.dump.raw, "Write the stored bytes as they are (UTF-8, not mended)");
  dump->footer("The CSV goes to standard output.");
  CLI::App* load = help.add(app.add_subcommand("load", "Add the records of a UTF-8 CSV, all or none"));
  load->add_option("FILE", request.file, "The data file")->required();
  // Stored in request.raw, apart from the --raw of dump, which travels inside DumpOptions.
  load->add_flag("--raw", request.raw,
                 "Store the bytes of the CSV as they are, not normalized\n(refused all the same when not UTF-8 or control bytes)");
  load->footer(
      "The CSV comes from standard input. Nothing is loaded when any row is\n"
      "refused; each refusal names its line and field. Text is kept in NFC; a\n"
      "field holds its length in screen columns, a wide character taking two.\n"
      "Refused, with their character position: text not in UTF-8, and control\n"
      "characters (U+0000-U+001F, U+007F-U+009F), except carriage returns and\n"
      "line feeds in a memo. Refused too: texts wider than their field,\n"
      "numbers their type cannot hold, a House district outside 0-99 (the forms\n"
      "and lists show two digits), a value the form's option buttons do not\n"
      "have (a phone type, a location, a party), a phone or service whose contact\n"
      "is not in BUSINESS or PERSONAL, and a record number the file or another\n"
      "row has already.");

  // The general help lists the commands in the order they are added, so moving these calls changes
  // that list.
  addVcardCommands(app, request, help);
  addUpgradeCommand(app, request, help);
  addRecoverCommand(app, help);
  addStockCommand(app, request, help);
  addFindCommand(app, request, help);

  // Runs before parsing, and so before help is considered: `--help verfy` is refused as an unknown
  // command rather than answered with the help.
  if (!knownCommand(argc, argv, std::cerr)) return kExitUsage;
  try {
    // CLI11 reports what it refuses by throwing. The error is caught here rather than handed to
    // CLI11's own exit, so that the wording is the tool's and the code is kExitUsage whatever the
    // kind of error.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // A command's help is shown without the arguments the command needs.
    const bool onlyMissing = dynamic_cast<const CLI::RequiredError*>(&error) != nullptr;
    // Only an absent argument gives way to help. `rebuild -h` shows the help although FILE is not
    // there, but `verify -h --bogus` is still a usage error.
    if (onlyMissing && help.asked() != nullptr) return showHelp(*help.asked());
    std::cerr << vx::os::usageErrorLine("vexlor-data", app, error) << "\n";
    return kExitUsage;
  }
  // Help comes ahead of the version and of the check for a command, so `--help --version` shows
  // the help.
  if (const CLI::App* asked = help.asked()) return showHelp(*asked);
  // The version also wins over a command: `--version verify` prints it and checks nothing.
  if (version) {
    std::cout << "vexlor-data " << vx::build::kVersion << "\n";
    return kExitOk;
  }
  if (app.get_subcommands().empty()) {
    std::cerr << "vexlor-data: a command is needed (try --help)\n";
    return kExitUsage;
  }
  return run(app, request);
}
