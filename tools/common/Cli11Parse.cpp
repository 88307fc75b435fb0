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

}  // namespace

void parseArguments(CLI::App& app, const std::vector<std::string>& args) {
  // An option no command knows is named as such (CLI11 would call it an argument not expected); a
  // flag given a value, which CLI11 would take as a value for the flag, is an error.
  for (const auto& arg : args) {
    if (arg == "--") break;
    if (!arg.starts_with("--")) continue;
    const auto eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const auto* option = findOption(app, name);
    if (!option) throw UsageError("unknown option " + name);
    if (eq != std::string::npos && option->get_expected_max() == 0)
      throw UsageError("option " + name + " takes no value");
  }
  // CLI11 takes a vector of arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    if (what.empty()) what = e.get_name();
    throw UsageError(what);
  }
}

CLI::Option* addTextOption(CLI::App& app, const std::string& name, std::string& value,
                           const std::string& typeName, const std::string& description) {
  return app.add_option(name, value, description)
      ->type_name(typeName)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

}  // namespace halvecor::tools
