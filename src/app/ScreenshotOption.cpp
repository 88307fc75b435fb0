/*
 * Takes the screenshot option out of the arguments. Once the window has started, it saves a
 * picture of the window and ends the message loop.
 */
#include "app/ScreenshotOption.h"

#include <QApplication>
#include <QPixmap>

#include "app/TFrmMain.h"

namespace halvecor::app {

std::optional<QString> takeScreenshotOption(std::vector<std::string>& args) {
  static const std::string prefix = "--screenshot=";
  for (auto it = args.begin(); it != args.end(); ++it) {
    // A starts-with test. Only the first match is taken, and the loop returns before the erased
    // iterator is touched again.
    if (it->rfind(prefix, 0) == 0) {
      QString file = QString::fromStdString(it->substr(prefix.size()));
      args.erase(it);
      return file;
    }
  }
  return std::nullopt;
}

void saveScreenshotWhenStarted(TFrmMain& window, const QString& file) {
  QObject::connect(&window, &TFrmMain::startupFinished, &window, [&window, file] {
    window.grab().save(file);
    QApplication::exit(0);
  });
}

}  // namespace halvecor::app
