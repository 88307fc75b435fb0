#include "cli/CliOptions.h"

#include <cctype>
#include <charconv>

#include "common/ArgReader.h"
#include "common/IsoDate.h"
#include "common/UsageError.h"
#include "settings/JobParameters.h"

namespace halvecor::tools {

namespace {

std::string lowered(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

bool onOff(ArgReader& reader, const std::string& option) {
  const auto text = reader.value(option);
  const auto word = lowered(text);
  if (word == "on" || word == "yes" || word == "1") return true;
  if (word == "off" || word == "no" || word == "0") return false;
  throw UsageError("option " + option + ": " + quoted(text) + " is neither on nor off");
}

Day dateOption(ArgReader& reader, const std::string& option) {
  const auto text = reader.value(option);
  const auto day = parseIsoDate(text);
  if (!day) throw UsageError("option " + option + ": " + quoted(text) + " is not a date YYYY-MM-DD");
  return *day;
}

Path folderOption(ArgReader& reader, const std::string& option) {
  const auto text = reader.value(option);
  if (text.empty()) throw UsageError("option " + option + " needs a folder");
  return pathFromText(text);
}

int discsOption(ArgReader& reader, const std::string& option) {
  const auto text = reader.value(option);
  int value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || value < kMinImages || value > kMaxImages)
    throw UsageError("option " + option + ": " + quoted(text) + " is not a whole number from 1 to 50");
  return value;
}

// Gigabytes with a point, whatever the locale: a scheduled command line must mean the same everywhere.
double capacityOption(ArgReader& reader, const std::string& option) {
  const auto text = reader.value(option);
  double value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || value < kMinGbPerImage ||
      value > kMaxGbPerImage)
    throw UsageError("option " + option + ": " + quoted(text) +
                     " is not a number of gigabytes from 0.5 to 100");
  return value;
}

std::string extensionOption(ArgReader& reader, const std::string& option) {
  const auto text = reader.value(option);
  const auto word = lowered(text);
  if (word != ".au" && word != ".wav")
    throw UsageError("option " + option + ": " + quoted(text) + " is neither .au nor .wav");
  return word;
}

bool isLowPrioritySwitch(const std::string& arg) {
  return arg.size() == 3 && (arg[0] == '-' || arg[0] == '/') && lowered(arg.substr(1)) == "lp";
}

}  // namespace

CliOptions parseCliOptions(const std::vector<std::string>& args) {
  CliOptions o;
  bool help = false;
  std::optional<CliCommand> command;
  std::string mediaOption;
  auto setMedia = [&](CliMedia media, const std::string& option) {
    if (!mediaOption.empty())
      throw UsageError("option " + option + " and option " + mediaOption + " exclude each other");
    mediaOption = option;
    o.media = media;
  };

  ArgReader reader(args);
  while (!reader.done()) {
    const std::string arg = reader.next();
    if (arg == "--help" || arg == "-h" || arg == "help") {
      help = true;
    } else if (isLowPrioritySwitch(arg)) {
      o.lowPriority = true;
    } else if (arg == "--source") {
      o.source = folderOption(reader, arg);
    } else if (arg == "--target") {
      o.target = folderOption(reader, arg);
    } else if (arg == "--first-day") {
      o.firstDay = dateOption(reader, arg);
    } else if (arg == "--today") {
      o.today = dateOption(reader, arg);
    } else if (arg == "--discs") {
      o.discs = discsOption(reader, arg);
    } else if (arg == "--capacity") {
      o.capacity = capacityOption(reader, arg);
      setMedia(CliMedia::Stored, arg);
    } else if (arg == "--dvd" || arg == "--bluray") {
      reader.noValue(arg);
      setMedia(arg == "--dvd" ? CliMedia::Dvd : CliMedia::BluRay, arg);
    } else if (arg == "--month-break") {
      o.monthBreak = onOff(reader, arg);
    } else if (arg == "--autorun") {
      o.autorun = onOff(reader, arg);
    } else if (arg == "--delete-first" || arg == "--no-delete-first") {
      reader.noValue(arg);
      o.deleteFirst = arg == "--delete-first";
    } else if (arg == "--extension") {
      o.extension = extensionOption(reader, arg);
    } else if (arg == "--adjust") {
      reader.noValue(arg);
      o.adjust = true;
    } else if (arg.starts_with("-")) {
      throw UsageError("unknown option " + arg);
    } else if (command) {
      throw UsageError("one command only: " + quoted(arg) + " after the command");
    } else if (arg == "plan") {
      command = CliCommand::Plan;
    } else if (arg == "make") {
      command = CliCommand::Make;
    } else if (arg == "label") {
      command = CliCommand::Label;
    } else {
      throw UsageError("unknown command " + quoted(arg) + ": give plan, make or label");
    }
  }
  if (help) {
    o.command = CliCommand::Help;
  } else if (!command) {
    throw UsageError("no command: give plan, make or label");
  } else {
    o.command = *command;
  }
  return o;
}

std::string cliHelpText() {
  return "Usage: halvecor-cli COMMAND [options]\n"
         "Makes disc folders from the recorder's archive with the settings the window keeps, so a\n"
         "run resumes where the last one stopped, whichever of the two made it.\n"
         "\n"
         "Commands:\n"
         "  plan     show the discs Start would make now: folder, days, bytes, files, how full;\n"
         "           creates, copies and saves nothing\n"
         "  make     make them, as Start does; \"First Day\" is saved after every disc\n"
         "  label    write the autorun.inf file of every disc folder (\"Make Inf Only\")\n"
         "\n"
         "Options for this run only (the saved settings stay as they are):\n"
         "  --source FOLDER         the archive\n"
         "  --target FOLDER         where the disc folders go\n"
         "  --first-day YYYY-MM-DD  the first day to take\n"
         "  --discs N               discs to make, 1 to 50; unlike the window's count, not lowered\n"
         "                          to the free space: the space check decides (see --adjust)\n"
         "  --capacity GB           gigabytes per disc, 0.5 to 100 (a point as decimal separator)\n"
         "  --dvd, --bluray         the default DVD or Blu-ray capacity\n"
         "  --month-break on|off    whether a disc stops at the end of a month\n"
         "  --autorun on|off        whether autorun.inf files are written at the end\n"
         "  --delete-first          delete the target folder first; --no-delete-first keeps it\n"
         "  --extension .au|.wav    the recordings' file type\n"
         "  --adjust                when the discs do not fit on the target, make as many as fit\n"
         "                          (without it, make does not start)\n"
         "  -lp                     run at below-normal priority\n"
         "  --help                  this text\n"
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
         "  5  failed: an error ended the run (printed on standard error)\n";
}

}  // namespace halvecor::tools
