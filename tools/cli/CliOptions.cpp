/*
 * Turns a command line into CliOptions in two passes. definition builds a CLI11 App whose options
 * only capture raw text into Given, and parseArguments runs it while picking out -lp and /lp.
 * parseCliOptions then converts each given text with its own checker, which throws UsageError
 * naming the option. A help flag or help command wins over everything else; otherwise exactly one
 * of plan, make, label or verify must be given. cliHelpText builds the same definition on a
 * throwaway Given, so the help always describes what the parser accepts.
 */
#include "cli/CliOptions.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <charconv>
#include <memory>

#include "common/Cli11Parse.h"
#include "common/IsoDate.h"
#include "common/UsageError.h"
#include "settings/JobParameters.h"

namespace halvecor::tools {

namespace {

// The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
std::string lowered(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Case does not matter: "ON", "Yes" and "1" are true, "Off", "NO" and "0" are false, and anything
// else, the empty text included, is a usage error.
bool onOff(const std::string& text, const std::string& option) {
  const auto word = lowered(text);
  if (word == "on" || word == "yes" || word == "1") return true;
  if (word == "off" || word == "no" || word == "0") return false;
  throw UsageError("option " + option + ": " + quoted(text) + " is neither on nor off");
}

// The program takes days before 1990 for no day at all, so a run could not start from one; and a
// plan from year 0 would look up every day since then in every line.
Day firstDayOption(const std::string& text, const std::string& option) {
  const auto day = parseIsoDate(text);
  if (!day) throw UsageError("option " + option + ": " + quoted(text) + " is not a date YYYY-MM-DD");
  if (*day < kEarliestDay)
    throw UsageError("option " + option + ": " + quoted(text) + " is before " + isoDate(kEarliestDay));
  return *day;
}

Path folderOption(const std::string& text, const std::string& option) {
  if (text.empty()) throw UsageError("option " + option + " needs a folder");
  return pathFromText(text);
}

// from_chars must use up the whole text. "3x" stops at the x and "+3" or " 3" stop at once, so all
// three are refused, and a value too large for int fails with result_out_of_range. Only values
// from kMinImages to kMaxImages pass.
int discsOption(const std::string& text, const std::string& option) {
  int value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || value < kMinImages || value > kMaxImages)
    throw UsageError("option " + option + ": " + quoted(text) + " is not a whole number from 1 to 50");
  return value;
}

// Gigabytes with a point, whatever the locale: a scheduled command line must mean the same everywhere.
double capacityOption(const std::string& text, const std::string& option) {
  // With chars_format::fixed, "4.7" reads whole, but "4,7" stops at the comma and "1e3" stops at
  // the e, so both fail the full-length check.
  double value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // Written so that a NaN, which compares false with everything, fails too.
  if (r.ec != std::errc{} || r.ptr != text.data() + text.size() ||
      !(value >= kMinGbPerImage && value <= kMaxGbPerImage))
    throw UsageError("option " + option + ": " + quoted(text) +
                     " is not a number of gigabytes from 0.5 to 100");
  return value;
}

// The value kept is the one knownExtension returns, not the text as typed.
std::string extensionOption(const std::string& text, const std::string& option) {
  if (const auto known = knownExtension(text)) return *known;
  throw UsageError("option " + option + ": " + quoted(text) + " is neither .au nor .wav");
}

// Exactly three characters: "-LP" and "/Lp" pass, while "--lp" is four characters and fails.
bool isLowPrioritySwitch(const std::string& arg) {
  return arg.size() == 3 && (arg[0] == '-' || arg[0] == '/') && lowered(arg.substr(1)) == "lp";
}

// The footer describes -lp, which is taken out before CLI11 sees the line and so has no option of
// its own in the listing.
constexpr const char* kFooter =
    "  -lp, /lp                    run at below-normal priority\n"
    "  --                          ends the options: what follows are verify's paths\n"
    "\n"
    "Ctrl-C cancels: the file being copied is finished, then the run ends as a cancelled run.\n"
    "So do SIGTERM and SIGHUP, where there are; a second Ctrl-C ends the program at once.\n"
    "\n"
    "Exit status:\n"
    "  0  complete\n"
    "  2  usage error (the message names the option)\n"
    "  3  refused (not enough space, a target that may not be deleted first or that\n"
    "     another run is using), or stopped out of space (for plan: make would be)\n"
    "  4  cancelled\n"
    "  5  failed: an error ended the run (printed on standard error), the source\n"
    "     folder is missing or holds no lines, or a stored setting cannot be used\n"
    "     (a settings file that cannot be read, a folder that is not there, a first\n"
    "     day that is no date)\n"
    "  6  verify: a disc is not whole (changed, missing or unlisted files, or no manifest)\n";

// What the command line gave, as texts; each is checked by its own rule once the line is read.
struct Given {
  // Every value is kept as text so that each conversion and its error message come from this
  // file's checkers, in the order parseCliOptions runs them.
  std::string source, target, firstDay, discs, capacity, monthBreak, autorun, checksums, extension;
  bool dvd = false, bluRay = false, adjust = false, help = false;
  std::vector<std::string> paths;
  // These point into the App that definition's unique_ptr owns; they are valid only while that App
  // lives.
  CLI::App* plan = nullptr;
  CLI::App* make = nullptr;
  CLI::App* label = nullptr;
  CLI::App* verify = nullptr;
  CLI::App* helpCommand = nullptr;
};

// The command line's definition, from which its help is made. Options may stand before or after the
// command (they belong to the program, and every command passes them through).
std::unique_ptr<CLI::App> definition(Given& g) {
  auto app = std::make_unique<CLI::App>(
      "Makes disc folders from the recorder's archive with the settings the window keeps, so a\n"
      "run resumes where the last one stopped, whichever of the two made it.\n"
      "Options hold for this run only (the saved settings stay as they are).",
      "halvecor-cli");
  // Called with no arguments, this removes CLI11's own help flag, so -h and --help become the
  // plain flag at the end that only sets g.help.
  app->set_help_flag();
  // A command is optional here so that --help alone parses; a missing command is reported later by
  // parseCliOptions with its own message.
  app->require_subcommand(0, 1);
  app->footer(kFooter);
  const auto command = [&](const char* name, const char* what) {
    auto* sub = app->add_subcommand(name, what);
    // With fallthrough, an option written after the command that the command does not know is
    // passed up to the program's options.
    sub->fallthrough();
    sub->set_help_flag();
    return sub;
  };
  g.plan = command("plan",
                   "show the discs Start would make now: folder, days, bytes, files, how full;\n"
                   "creates, copies and saves nothing");
  g.make = command("make", "make them, as Start does; \"First Day\" is saved after every disc");
  g.label = command("label", "write the autorun.inf file of every disc folder (\"Make Inf Only\")");
  g.verify = command("verify",
                     "check discs against their SHA256SUMS manifest: each PATH is a disc folder, a\n"
                     "mounted disc or a target folder of disc folders; names every file that is\n"
                     "changed, missing or not listed; reads each file once and writes nothing");
  g.verify->add_option("PATH", g.paths, "disc folders, mounted discs or target folders")->type_name("");
  g.helpCommand = command("help", "this text");
  // The empty group keeps help out of the command listing.
  g.helpCommand->group("");

  addTextOption(*app, "--source", g.source, "FOLDER", "the archive");
  addTextOption(*app, "--target", g.target, "FOLDER", "where the disc folders go");
  addTextOption(*app, "--first-day", g.firstDay, "YYYY-MM-DD", "the first day to take");
  addTextOption(*app, "--discs", g.discs, "N",
                "discs to make, 1 to 50; unlike the window's count, not lowered to the free space:\n"
                "the space check decides (see --adjust)");
  addTextOption(*app, "--capacity", g.capacity, "GB",
                "gigabytes per disc, 0.5 to 100 (a point as decimal separator)");
  app->add_flag("--dvd", g.dvd, "the default DVD capacity");
  app->add_flag("--bluray", g.bluRay, "the default Blu-ray capacity");
  addTextOption(*app, "--month-break", g.monthBreak, "on|off", "whether a disc stops at the end of a month");
  addTextOption(*app, "--autorun", g.autorun, "on|off", "whether autorun.inf files are written at the end");
  addTextOption(*app, "--checksums", g.checksums, "on|off", "whether each disc gets its SHA256SUMS manifest");
  // These two flags hold no variable: parseCliOptions settles them from the order in which they
  // were given.
  app->add_flag("--delete-first")->description("delete the target folder first");
  app->add_flag("--no-delete-first")->description("keep the target folder (the last of the two holds)");
  addTextOption(*app, "--extension", g.extension, ".au|.wav", "the recordings' file type");
  app->add_flag(
      "--adjust", g.adjust,
      "when the discs do not fit on the target, make as many as fit (without it, make does not start)");
  app->add_flag("-h,--help", g.help, "this text");
  return app;
}

}  // namespace

CliOptions parseCliOptions(const std::vector<std::string>& args) {
  CliOptions o;
  Given g;
  const auto app = definition(g);
  // -lp and /lp are the window's own switch, in any letter case, as an argument of its own: never an
  // option's value or an argument after "--", and /lp never where a path may stand (verify's).
  const auto lowPriority = [](const std::string& arg, bool paths) {
    return isLowPrioritySwitch(arg) && (arg.front() == '-' || !paths);
  };
  const auto parsed = parseArguments(*app, args, lowPriority);
  // Giving the switch more than once still only sets the flag.
  o.lowPriority = parsed.ownSwitches > 0;
  const auto given = [&](const char* name) { return app->count(name) > 0; };

  // Help is settled before any value is checked, so "make --discs 99 --help" prints the help
  // instead of a range error.
  if (g.help || g.helpCommand->parsed()) {
    o.command = CliCommand::Help;
    return o;
  }
  if (g.plan->parsed())
    o.command = CliCommand::Plan;
  else if (g.make->parsed())
    o.command = CliCommand::Make;
  else if (g.label->parsed())
    o.command = CliCommand::Label;
  else if (g.verify->parsed())
    o.command = CliCommand::Verify;
  else
    throw UsageError("no command: give plan, make, label or verify");

  // An option not given leaves its optional empty, so the stored setting stands for this run.
  if (given("--source")) o.source = folderOption(g.source, "--source");
  if (given("--target")) o.target = folderOption(g.target, "--target");
  if (given("--first-day")) o.firstDay = firstDayOption(g.firstDay, "--first-day");
  if (given("--discs")) o.discs = discsOption(g.discs, "--discs");
  // The names are collected in the order checked here (capacity, dvd, bluray), not the order
  // typed: "--bluray --capacity 4" reports --capacity first. A bad --capacity text is reported
  // before any conflict.
  std::vector<std::string> media;
  if (given("--capacity")) {
    o.capacity = capacityOption(g.capacity, "--capacity");
    media.push_back("--capacity");
  }
  if (g.dvd) {
    o.media = CliMedia::Dvd;
    media.push_back("--dvd");
  }
  if (g.bluRay) {
    o.media = CliMedia::BluRay;
    media.push_back("--bluray");
  }
  if (media.size() > 1)
    throw UsageError("option " + media[0] + " and option " + media[1] + " exclude each other");
  if (given("--month-break")) o.monthBreak = onOff(g.monthBreak, "--month-break");
  if (given("--autorun")) o.autorun = onOff(g.autorun, "--autorun");
  if (given("--checksums")) o.checksums = onOff(g.checksums, "--checksums");
  // parse_order lists options as they were given, so the later of --delete-first and
  // --no-delete-first wins: "--delete-first --no-delete-first" gives false.
  for (const CLI::Option* option : app->parse_order()) {
    if (option->check_lname("delete-first")) o.deleteFirst = true;
    if (option->check_lname("no-delete-first")) o.deleteFirst = false;
  }
  if (given("--extension")) o.extension = extensionOption(g.extension, "--extension");
  o.adjust = g.adjust;
  if (o.command == CliCommand::Verify) {
    // Paths after "--" are appended to those CLI11 took as PATH, so both kinds reach verify in
    // that order.
    g.paths.insert(g.paths.end(), parsed.afterOptions.begin(), parsed.afterOptions.end());
    if (g.paths.empty()) throw UsageError("verify needs a disc folder, a mounted disc or a target folder");
    for (const auto& path : g.paths) {
      // An empty argument such as "" is refused here instead of becoming an empty Path.
      if (path.empty()) throw UsageError("verify: an empty path");
      o.paths.push_back(pathFromText(path));
    }
  }
  return o;
}

std::string cliHelpText() {
  // The Given only serves to build the definition; nothing is parsed into it.
  Given g;
  return definition(g)->help();
}

}  // namespace halvecor::tools
