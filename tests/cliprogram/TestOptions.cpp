/*
 * Pulls every --today option, in either its two-argument or its "=" form, out of the argument list
 * before runCli sees it, so the rest of the command line parses as in the program a user runs. A
 * missing or malformed value is reported through reportUsageError and runCli is then never called.
 */
#include "cliprogram/TestOptions.h"

#include "common/IsoDate.h"
#include "common/UsageError.h"

namespace halvecor::tools {

namespace {

constexpr std::string_view kToday = "--today";

}  // namespace

std::optional<Day> takeTodayOption(std::vector<std::string>& args) {
  std::optional<Day> today;
  // erase returns the element after the removed ones, so the iterator only advances by hand when
  // nothing was taken; if --today appears more than once, each is removed and the last value wins.
  for (auto it = args.begin(); it != args.end();) {
    std::string text;
    if (*it == kToday) {
      // "--today" as the final argument has no value after it to take.
      if (it + 1 == args.end()) throw UsageError("option --today needs a value");
      text = *(it + 1);
      it = args.erase(it, it + 2);
    } else if (it->starts_with(std::string(kToday) + "=")) {
      text = it->substr(kToday.size() + 1);
      it = args.erase(it);
    } else {
      ++it;
      continue;
    }
    today = parseIsoDate(text);
    if (!today) throw UsageError("option --today: \"" + text + "\" is not a date YYYY-MM-DD");
  }
  return today;
}

int runTestCli(std::vector<std::string> args, CliEnvironment env) {
  try {
    // args and env are this call's own copies, so taking the option here leaves the caller's
    // vectors as they were.
    env.today = takeTodayOption(args);
  } catch (const UsageError& e) {
    return reportUsageError(env.err, e.what());
  }
  return runCli(args, env);
}

}  // namespace halvecor::tools
