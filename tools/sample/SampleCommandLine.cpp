/*
 * Reads the sample tool's command line into a SampleOptions and formats the help and the closing
 * summary. definition() binds every option to a text field of Given; once parseArguments has
 * filled them, each option that was given is checked by its own rule and converted. --help returns
 * before the required and cross-option checks. The day range is then defaulted, and sampleDayBytes
 * is run only as a check, its std::invalid_argument becoming a UsageError that names the size
 * option in use.
 */
#include "sample/SampleCommandLine.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "common/Cli11Parse.h"
#include "common/IsoDate.h"
#include "common/UsageError.h"
#include "util/Formats.h"

namespace halvecor::tools {

namespace {

// With neither --from nor --to, to is yesterday and from is 29 days earlier, so the range holds 30
// days.
constexpr int kDefaultDays = 30;

std::string lowered(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

Day dateOption(const std::string& text, const std::string& option) {
  const auto day = parseIsoDate(text);
  if (!day) throw UsageError("option " + option + ": \"" + text + "\" is not a date YYYY-MM-DD");
  return *day;
}

ByteCount sizeOption(const std::string& text, const std::string& option) {
  const auto size = parseByteSize(text);
  // parseByteSize never yields a negative value, so this test rejects only zero, such as "0M".
  if (!size || *size <= 0)
    throw UsageError("option " + option + ": \"" + text + "\" is not a size such as 300M");
  return *size;
}

template <class Int>
Int integerOption(const std::string& text, const std::string& option, Int least, Int most) {
  Int value{};
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so "12x" or " 12" fails; from_chars also fails when the value
  // doesn't fit Int, for example "-1" as std::uint64_t.
  if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || value < least || value > most)
    throw UsageError("option " + option + ": \"" + text + "\" is not a whole number from " +
                     std::to_string(least) + " to " + std::to_string(most));
  return value;
}

// What the command line gave, as texts, each checked by its own rule once the line is read.
struct Given {
  // These stay as text so that each bad value gets its own message naming the option and the
  // expected form.
  std::string out, seed, lines, from, to, sizePerDay, total;
  bool help = false;
};

// The program's definition, from which its help is made.
std::unique_ptr<CLI::App> definition(Given& g) {
  auto app = std::make_unique<CLI::App>(
      "Makes a recorder's archive to try Halvecor on: one folder per line, one folder per day\n"
      "(yyyymmdd), and per call an 8 kHz mu-law \".au\" recording, an \".xml\" call record and\n"
      "sometimes a \"CallNotes....dat\" file; plus hidden and dot entries that no disc takes.\n"
      "The same options make the same archive.",
      "halvecor-sample");
  // Called with no arguments, set_help_flag removes CLI11's own help flag; -h,--help is added as a
  // plain flag so that the caller decides what help does.
  app->set_help_flag();
  app->footer(
      "SIZE is a number with K, M or G (1024, 1024^2, 1024^3 bytes): 64K, 300M, 1.5G.\n"
      "Exit status: 0 made, 2 usage error, 5 a file could not be written.\n");
  addTextOption(*app, "--out", g.out, "FOLDER", "where to make it (created when missing)");
  addTextOption(*app, "--seed", g.seed, "N", "the archive's seed (default 1)");
  addTextOption(*app, "--lines", g.lines, "N", "recorded lines, 1 to 99 (default 4)");
  addTextOption(*app, "--from", g.from, "YYYY-MM-DD", "first day (default: 30 days up to yesterday)");
  addTextOption(*app, "--to", g.to, "YYYY-MM-DD", "last day");
  addTextOption(*app, "--size-per-day", g.sizePerDay, "SIZE",
                "bytes a disc takes of each day, all lines (default 300M)");
  addTextOption(*app, "--total", g.total, "SIZE",
                "bytes in all, spread over the days (instead of --size-per-day)");
  app->add_flag("-h,--help", g.help, "this text");
  return app;
}

}  // namespace

std::optional<ByteCount> parseByteSize(std::string_view text) {
  std::size_t digitsEnd = 0;
  while (digitsEnd < text.size() &&
         (std::isdigit(static_cast<unsigned char>(text[digitsEnd])) || text[digitsEnd] == '.'))
    ++digitsEnd;
  double number = 0;
  const auto r = std::from_chars(text.data(), text.data() + digitsEnd, number);
  // An input such as "1.2.3" stops from_chars at the second dot and is rejected, and so is one
  // with no leading digits, such as "M".
  if (digitsEnd == 0 || r.ec != std::errc{} || r.ptr != text.data() + digitsEnd) return std::nullopt;
  // The unit is everything after the number, so "1.5 G" leaves " g" and is rejected.
  const std::string unit = lowered(text.substr(digitsEnd));
  double scale = 0;
  if (unit.empty() || unit == "b")
    scale = 1;
  else if (unit == "k" || unit == "kb" || unit == "kib")
    scale = 1024;
  else if (unit == "m" || unit == "mb" || unit == "mib")
    scale = static_cast<double>(kMegabyte);
  else if (unit == "g" || unit == "gb" || unit == "gib")
    scale = static_cast<double>(kGigabyte);
  else
    return std::nullopt;
  // Fractions are floored: "0.3K" gives 307.2, which becomes 307 bytes.
  const double bytes = std::floor(number * scale);
  // Results above half the largest ByteCount are rejected, which also keeps the cast below in
  // range.
  if (bytes > static_cast<double>(std::numeric_limits<ByteCount>::max() / 2)) return std::nullopt;
  return static_cast<ByteCount>(bytes);
}

SampleCommand parseSampleCommandLine(const std::vector<std::string>& args, Day today) {
  SampleCommand command;
  SampleOptions& o = command.options;
  std::optional<Day> from, to;
  Given g;
  const auto app = definition(g);
  parseArguments(*app, args);
  const auto given = [&](const char* name) { return app->count(name) > 0; };
  command.help = g.help;
  if (given("--out")) o.root = pathFromText(g.out);
  if (given("--seed"))
    o.seed = integerOption<std::uint64_t>(g.seed, "--seed", 0, std::numeric_limits<std::uint64_t>::max());
  if (given("--lines")) o.lines = integerOption<int>(g.lines, "--lines", 1, kMaxSampleLines);
  if (given("--from")) from = dateOption(g.from, "--from");
  if (given("--to")) to = dateOption(g.to, "--to");
  const bool perDay = given("--size-per-day");
  if (perDay) o.bytesPerDay = sizeOption(g.sizePerDay, "--size-per-day");
  if (given("--total")) o.totalBytes = sizeOption(g.total, "--total");
  // Every option given has already been checked, so a bad value still fails even alongside --help.
  if (command.help) return command;
  if (o.root.empty()) throw UsageError("option --out is required: the folder to make the archive in");
  if (perDay && o.totalBytes) throw UsageError("options --size-per-day and --total exclude each other");
  // --from alone gives the 30 days that begin there; --to alone gives the 30 days that end there.
  o.to = to.value_or(from ? *from + std::chrono::days{kDefaultDays - 1} : today - std::chrono::days{1});
  o.from = from.value_or(o.to - std::chrono::days{kDefaultDays - 1});
  // Equal days are allowed and make a one-day archive.
  if (o.to < o.from) throw UsageError("option --to: the last day is before the first (--from)");
  try {
    sampleDayBytes(o);
  } catch (const std::invalid_argument& e) {
    // If neither size option was given, the message names --size-per-day, the default budget.
    throw UsageError(std::string(o.totalBytes ? "option --total: " : "option --size-per-day: ") + e.what());
  }
  return command;
}

std::string sampleHelpText() {
  // Only the definition is needed for help, so a throwaway Given receives the bindings.
  Given g;
  return definition(g)->help();
}

std::string sampleSummaryText(const SampleOptions& options, const SampleSummary& summary) {
  const auto locale = LocaleFormat::fallback();
  std::string text = "Made " + pathText(options.root) + "\n";
  text += "  " + std::to_string(summary.lines) + " lines, " + std::to_string(summary.days) + " days from " +
          isoDate(options.from) + " to " + isoDate(options.to) + "\n";
  text += "  " + format::grouped(summary.recordings, locale) + " recordings, " +
          format::grouped(summary.callRecords, locale) + " call records, " +
          format::grouped(summary.notes, locale) + " notes files\n";
  text += "  " + format::grouped(summary.bytes, locale) + " bytes for the discs";
  // With no days, the parenthesis is left out entirely.
  if (!summary.dayBytes.empty())
    text += " (" + format::grouped(summary.dayBytes.front(), locale) + " bytes a day" +
            (summary.dayBytes.front() != summary.dayBytes.back() ? " or one less" : "") + ")";
  text += "\n  " + format::grouped(summary.otherFiles, locale) +
          " other files that no disc takes (dot, hidden, not a day)\n";
  return text;
}

}  // namespace halvecor::tools
