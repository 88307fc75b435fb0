#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "model/MainModel.h"
#include "run/RunView.h"

namespace halvecor {

// What both windows do with their model, written once.

// The model of a main window, with the window as its view. Each window's Environment carries the
// services the model takes under the same names.
template <class Environment>
std::unique_ptr<MainModel> makeWindowModel(const Environment& env, RunView& view) {
  return std::make_unique<MainModel>(Services{env.store, env.clock, env.locale, view, env.isProcessRunning,
                                              env.setBelowNormalPriority, env.diskFigures});
}

// The window's caption: the program's name and its version.
std::string windowTitle(const Path& executable);

// Runs a command of the window; an error that escapes it goes to the view's standard error box, after
// failed (when given) has run. False when the command failed.
template <class F>
bool guarded(RunView& view, F&& command, const std::function<void()>& failed = {}) {
  try {
    command();
    return true;
  } catch (const std::exception& e) {
    if (failed) failed();
    view.showError(e.what());
  } catch (...) {
    if (failed) failed();
    view.showError({});
  }
  return false;
}

}  // namespace halvecor
