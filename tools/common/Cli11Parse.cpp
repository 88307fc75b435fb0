#include "common/Cli11Parse.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include "common/UsageError.h"

namespace halvecor::tools {

namespace {

// The option of app (or of one of its subcommands) named by "--name", or nullptr.
const CLI::Option* findOption(const CLI::App& app, const std::string& name) {
  const std::string bare = name.substr(2);
  for (const CLI::Option* option : app.get_options())
    if (option->check_lname(bare) || option->check_fname(bare)) return option;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    if (const auto* option = findOption(*sub, name)) return option;
  return nullptr;
}

// The subcommand of app called name, or nullptr.
const CLI::App* findCommand(const CLI::App& app, const std::string& name) {
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    if (sub->check_name(name)) return sub;
  return nullptr;
}

bool takesArguments(const CLI::App& command) {
  const auto options = command.get_options();
  return std::any_of(options.begin(), options.end(),
                     [](const CLI::Option* o) { return o->get_positional(); });
}

}  // namespace

ParsedArguments parseArguments(CLI::App& app, const std::vector<std::string>& args,
                               const OwnSwitch& ownSwitch) {
  ParsedArguments parsed;
  // What CLI11 reads: everything before "--" but the tool's own switch. Checked here first, since
  // CLI11 would name an option no command knows an argument not expected, would take a flag's
  // "=value" and an option standing where a value belongs for that value, and would let "--" pass
  // arguments to the program when the command takes none.
  std::vector<std::string> options;
  const CLI::App* command = &app;  // the command in effect: the program's own until one is named
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      parsed.afterOptions.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (arg.starts_with("--")) {
      const auto eq = arg.find('=');
      const std::string name = arg.substr(0, eq);
      const auto* option = findOption(app, name);
      if (!option) throw UsageError("unknown option " + name);
      options.push_back(arg);
      if (eq != std::string::npos) {
        if (option->get_expected_max() == 0) throw UsageError("option " + name + " takes no value");
      } else if (option->get_expected_min() > 0) {
        if (i + 1 == args.size()) throw UsageError("option " + name + " needs a value");
        const std::string& value = args[i + 1];
        if (value.starts_with("-"))
          throw UsageError("option " + name + " needs a value, not \"" + value +
                           "\" (a value that begins with " + "\"-\" is given as " + name + "=" + value + ")");
        options.push_back(value);
        ++i;
      }
      continue;
    }
    if (ownSwitch && ownSwitch(arg, takesArguments(*command))) {
      ++parsed.ownSwitches;
      continue;
    }
    if (command == &app)
      if (const auto* named = findCommand(app, arg)) command = named;
    options.push_back(arg);
  }
  if (!parsed.afterOptions.empty() && !takesArguments(*command))
    throw UsageError("The following argument was not expected: " + parsed.afterOptions.front());

  // "/name" is no option of ours on any system (the tool's own switch aside, taken above): on Windows
  // CLI11 would read it as one, and a path such as verify's "/lp" would be refused.
  app.allow_windows_style_options(false);
  for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; }))
    sub->allow_windows_style_options(false);
  // CLI11 takes a vector of arguments last first.
  std::vector<std::string> reversed(options.rbegin(), options.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    if (what.empty()) what = e.get_name();
    throw UsageError(what);
  }
  return parsed;
}

CLI::Option* addTextOption(CLI::App& app, const std::string& name, std::string& value,
                           const std::string& typeName, const std::string& description) {
  return app.add_option(name, value, description)
      ->type_name(typeName)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

}  // namespace halvecor::tools
