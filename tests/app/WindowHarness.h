#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Dialogs.h"
#include "app/TFrmMain.h"
#include "settings/SettingsStore.h"
#include "support/ArchiveBuilder.h"
#include "support/QueuedAnswers.h"
#include "support/ShownBox.h"
#include "support/TempDir.h"

namespace halvecor::test {

// Answers the window's boxes and folder browser from queues and records what was shown.
class FakeDialogs : public app::Dialogs {
 public:
  using Box = ShownBox;
  std::vector<Box> boxes;
  QueuedAnswers<bool> yesAnswers;                       // Yes when empty
  QueuedAnswers<std::optional<QString>> browseAnswers;  // Cancel when empty
  std::vector<std::string> browseTitles;
  std::function<void(const Box&)> onBox;  // runs as each box is shown, before it is answered
  // Each box and the folder browser is a real modal dialog for a moment: it takes the activation
  // from the window, and the focus from its controls, until it goes.
  bool likeRealBoxes = false;

  void record(QWidget* parent, std::string kind, const QString& text) {
    boxes.push_back({std::move(kind), text.toStdString()});
    if (onBox) onBox(boxes.back());
    if (likeRealBoxes) comeAndGo(parent);
  }
  static void comeAndGo(QWidget* parent) {
    QDialog box(parent);
    QTimer::singleShot(0, &box, [&box] {
      QApplication::setActiveWindow(&box);
      box.accept();
    });
    box.exec();
  }

  bool askWarningYesNo(QWidget* parent, const QString& text) override {
    record(parent, "warning", text);
    return yesAnswers.next(true);
  }
  void showError(QWidget* parent, const QString& text) override { record(parent, "error", text); }
  void showWarning(QWidget* parent, const QString& text) override { record(parent, "warning OK", text); }
  void showMessage(QWidget* parent, const QString& text) override { record(parent, "message", text); }
  void showPlanPreview(QWidget* parent, const QStringList& lines) override {
    record(parent, "preview", lines.join('\n'));
  }
  void showVerifyResult(QWidget* parent, const QStringList& lines) override {
    record(parent, "verify", lines.join('\n'));
  }
  std::optional<QString> browseFolder(QWidget* parent, const QString& title, const QString&,
                                      const QString&) override {
    if (likeRealBoxes) comeAndGo(parent);
    browseTitles.push_back(title.toStdString());
    return browseAnswers.next(std::nullopt);
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& b : boxes) out.push_back(b.text);
    return out;
  }
};

// The real window on a settings file in a temporary folder ($XDG_CONFIG_HOME), a fixed "today" and
// fake boxes. start() shows it and waits for the deferred start-up.
struct WindowHarness {
  TempDir dir;
  Path config = dir / "config";
  Path settingsFile = config / "Kestrum" / "Halvecor.reg";
  Path source = dir / "archive";
  Path target = dir / "discs";
  FixedClock clock{makeDay(2012, 4, 20)};
  FakeDialogs dialogs;
  DiskFigures disk{ByteCount{1} << 40, ByteCount{1} << 40};
  std::function<void()> onDiskQuery;  // runs at every query of the drive figures
  bool recorderRunning = false;
  std::optional<bool> belowNormal;
  LocaleFormat locale = LocaleFormat::fallback();
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<app::TFrmMain> window;

  Path home = dir / "home";
  std::string savedHome = getenv("HOME") ? getenv("HOME") : "";

  // The default folders of a first run lie in the home folder: point it into the temporary folder.
  WindowHarness() {
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(home);
    setenv("XDG_CONFIG_HOME", pathText(config).c_str(), 1);
    setenv("HOME", pathText(home).c_str(), 1);
  }
  ~WindowHarness() {
    if (window) window->close();
    window.reset();
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", savedHome.c_str(), 1);
  }

  // Settings as the store's file holds them: lines of "Name"="text" or "Name"=dword:xxxxxxxx.
  void writeSettings(const std::vector<std::string>& lines) {
    std::filesystem::create_directories(settingsFile.parent_path());
    std::ofstream out(settingsFile, std::ios::binary | std::ios::trunc);
    out << "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kestrum\\Halvecor]\r\n";
    for (const auto& l : lines) out << l << "\r\n";
  }
  std::string settingsText() const {
    std::ifstream in(settingsFile, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  app::TFrmMain& start(std::vector<std::string> args = {}) {
    store = openUserSettingsStore();
    window = std::make_unique<app::TFrmMain>(
        app::Environment{*store, clock, locale, dialogs, [this](std::string_view) { return recorderRunning; },
                         [this](bool below) { belowNormal = below; },
                         [this](const Path&) {
                           if (onDiskQuery) onDiskQuery();
                           return disk;
                         },
                         std::move(args), Path("halvecor")});
    window->show();
    waitUntil([this] { return window->startupRan(); });
    return *window;
  }

  template <class Pred>
  static bool waitUntil(Pred pred, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
      if (t.elapsed() > ms) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }
};

}  // namespace halvecor::test
