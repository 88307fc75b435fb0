// Program entry: the application object, the two windows, the message loop.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <exception>

#include "app/Dialogs.h"
#include "app/QtText.h"
#include "app/ScreenshotOption.h"
#include "app/TFrmMain.h"
#include "app/TFrmStatus.h"
#include "settings/DiskSpace.h"
#include "util/Process.h"

int main(int argc, char* argv[]) {
  using namespace halvecor;
  QApplication application(argc, argv);
  QApplication::setApplicationName("Halvecor");
  QApplication::setApplicationVersion(QString());
  try {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const auto screenshot = app::takeScreenshotOption(args);

    const auto store = openUserSettingsStore();
    const SystemClock clock;
    app::QtDialogs dialogs;
    app::Environment env{*store,
                         clock,
                         LocaleFormat::fromSystem(),
                         dialogs,
                         [](std::string_view name) { return IsProcessRunning(name); },
                         [](bool below) { setBelowNormalPriority(below); },
                         [](const Path& target) { return queryDiskFigures(target); },
                         args,
                         app::pathFromQ(QApplication::applicationFilePath())};
    app::TFrmMain window(env);
    app::TFrmStatus status;
    window.show();
    if (screenshot) app::saveScreenshotWhenStarted(window, *screenshot);
    QApplication::exec();
    return 0;
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, "Halvecor", QString::fromUtf8(e.what()));
  } catch (...) {
    QMessageBox::critical(nullptr, "Halvecor", QString());
  }
  return 0;
}
