/*
 * Starts the program. It creates the application object, named for its boxes, and collects the
 * command-line arguments after the program's own name. It then opens the user's settings store and
 * builds an environment of clock, locale, dialogs and system callbacks, which the main window is
 * built with. The window is shown and the message loop runs until it ends. An exception from setup
 * or from the loop ends in a critical box.
 */
#include "app/Program.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <string>
#include <vector>

#include "app/Dialogs.h"
#include "app/QtText.h"
#include "app/TFrmMain.h"
#include "app/TFrmStatus.h"
#include "settings/DiskSpace.h"
#include "util/Process.h"

namespace halvecor::app {

int runProgram(int argc, char* argv[], const std::function<void(TFrmMain&)>& started) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Halvecor");
  QApplication::setApplicationVersion(QString());
  try {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

    const auto store = openUserSettingsStore();
    const SystemClock clock;
    QtDialogs dialogs;
    Environment env{*store,
                    clock,
                    LocaleFormat::fromSystem(),
                    dialogs,
                    [](std::string_view name) { return IsProcessRunning(name); },
                    [](bool below) { setBelowNormalPriority(below); },
                    [](const Path& target) { return queryDiskFigures(target); },
                    args,
                    pathFromQ(QApplication::applicationFilePath())};
    TFrmMain window(env);
    TFrmStatus status;
    // The connection's context is the window, so the connection goes with the window. started is
    // captured by reference and lives as long as this call.
    if (started)
      QObject::connect(&window, &TFrmMain::startupFinished, &window,
                       [&window, &started] { started(window); });
    window.show();
    QApplication::exec();
    return 0;
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, "Halvecor", QString::fromUtf8(e.what()));
  } catch (...) {
    QMessageBox::critical(nullptr, "Halvecor", QString());
  }
  return 0;
}

}  // namespace halvecor::app
