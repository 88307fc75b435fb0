#include "cli/CliApp.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include "cli/CliOptions.h"
#include "cli/CliStartup.h"
#include "cli/ConsoleView.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupt.h"
#include "cli/PlanReport.h"
#include "cli/Printable.h"
#include "cli/RunStore.h"
#include "cli/VerifyCommand.h"
#include "common/UsageError.h"
#include "model/MainModel.h"

namespace halvecor::tools {

namespace {

// How make would end, by the plan: a plan answers with make's status.
Outcome planOutcome(const DiscPlan& plan, const Path& source) {
  Outcome outcome = ended(RunEnd::Complete);
  outcome.source = source;
  if (plan.end == PlanEnd::Cancelled)
    outcome.end = RunEnd::Cancelled;
  else if (plan.refused)
    outcome.end = RunEnd::NotStarted;
  else if (plan.end == PlanEnd::OutOfSpace)
    outcome.end = RunEnd::OutOfSpace;
  else if (plan.end == PlanEnd::NoLines)
    outcome.end = RunEnd::NoLines;
  return outcome;
}

Services services(SettingsStore& store, const CliEnvironment& env, const Clock& clock, RunView& view) {
  // The process priority is the command line's own business (-lp), not the recorder's.
  const auto noRecorder = [](std::string_view) { return false; };
  const auto keepPriority = [](bool) {};
  return Services{store,        clock,           env.locale,       view,          noRecorder,
                  keepPriority, env.diskFigures, &isVisibleFolder, env.foldsCase, env.fileSystem};
}

// The model on the user's store as a run sees it (RunStore).
struct Job {
  Job(const CliEnvironment& env, const Clock& clock, RunView& view, SettingsValues others, bool keepFirstDay)
      : store(env.store, std::move(others), keepFirstDay), model(services(store, env, clock, view)) {}
  RunStore store;
  MainModel model;
};

// What the window would save if it were opened now and closed ("First Day" aside): the stored
// settings after the start-up rules, without this run's options. A run writes these where the store
// lacks a value (RunStore).
SettingsValues windowSettings(const CliOptions& options, const CliEnvironment& env, const Clock& clock) {
  std::ostream silent(nullptr);
  ConsoleView view(silent, silent, false, false);
  CapturingStore store(env.store);
  MainModel model(services(store, env, clock, view));
  CliOptions stored;
  stored.firstDay = options.firstDay;  // not saved here, and no stored day need be read
  // What the run cannot use, its own start-up refuses; here the window's start-up goes on as the window
  // does, and its save leaves alone what it could not use.
  startModel(model, stored, false, silent, false);
  model.SaveSettings(false);
  return store.written();
}

int plan(const CliOptions& options, const CliEnvironment& env, const Clock& clock) {
  ConsoleView view(env.out, env.err, env.terminal, false);
  Job job(env, clock, view, {}, false);
  startModel(job.model, options, false, env.out);
  const auto result = job.model.PlanDiscs(options.adjust, [] { return interruptRequested(); });
  writePlanReport(env.out, job.model.params, result, clock.today(), env.locale);
  return exitStatus(planOutcome(result, job.model.params.SourcePath), env);
}

int make(const CliOptions& options, const CliEnvironment& env, const Clock& clock) {
  ConsoleView view(env.out, env.err, env.terminal, options.adjust);
  // "First Day" after each disc, as the window saves it; nothing of this run's options.
  Job job(env, clock, view, windowSettings(options, env, clock), true);
  MainModel& model = job.model;
  view.onInterrupt([&model] { model.BtnCancelClick(); });
  startModel(model, options, true, env.out);
  if (interruptRequested()) {
    env.out << "Cancelled\n";
    return exitStatus(ended(RunEnd::Cancelled), env);
  }
  const Outcome outcome = model.Start();
  // An error leaves the progress line as it stands; its text follows on standard error.
  if (outcome.end != RunEnd::Failed) view.finish();
  return exitStatus(outcome, env, view.errorsShown());
}

int label(const CliOptions& options, const CliEnvironment& env, const Clock& clock) {
  ConsoleView view(env.out, env.err, env.terminal, false);
  Job job(env, clock, view, {}, false);
  // Labels go into disc folders that are there: a target that is not is made by no label.
  startModel(job.model, options, false, env.out);
  job.model.BtnMakeInfClick();
  view.finish();
  return exitStatus(ended(RunEnd::Complete), env, view.errorsShown());
}

}  // namespace

int reportUsageError(std::ostream& err, std::string_view what) {
  err << "halvecor-cli: " << printableLines(what) << "\nTry halvecor-cli --help\n";
  return kExitUsage;
}

int runCli(const std::vector<std::string>& args, const CliEnvironment& env) {
  CliOptions options;
  try {
    options = parseCliOptions(args);
  } catch (const UsageError& e) {
    return reportUsageError(env.err, e.what());
  }
  if (options.command == CliCommand::Help) {
    env.out << cliHelpText();
    return kExitComplete;
  }
  if (options.lowPriority && env.lowerPriority) env.lowerPriority();

  std::unique_ptr<Clock> clock;
  if (env.today)
    clock = std::make_unique<FixedClock>(*env.today);
  else
    clock = std::make_unique<SystemClock>();

  try {
    switch (options.command) {
      case CliCommand::Plan:
        return plan(options, env, *clock);
      case CliCommand::Make:
        return make(options, env, *clock);
      case CliCommand::Label:
        return label(options, env, *clock);
      case CliCommand::Verify:
        return verifyCommand(options.paths, env);
      case CliCommand::Help:
        break;
    }
    return kExitComplete;
  } catch (...) {
    return exitStatus(Outcome::failed(std::current_exception()), env);
  }
}

}  // namespace halvecor::tools
