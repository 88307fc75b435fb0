// The Win32 window's responsiveness during one large file: the real window copies one 400 MB file
// while a second thread posts it a time-stamped message every millisecond. Each message waits in the
// queue until the run's next pump handles it, so the longest wait is the longest gap between two
// pumps. Prints that gap, the copy's speed and the number of messages handled during the copy.
// Run under Wine with a display: bench/win32/run-under-wine.sh
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "settings/RegistryStore.h"
#include "util/Clock.h"
#include "util/Formats.h"
#include "win32app/Dialogs.h"
#include "win32app/TFrmMain.h"
#include "win32app/Taskbar.h"
#include "win32app/WindowText.h"

namespace fs = std::filesystem;
using namespace halvecor;
using Stopwatch = std::chrono::steady_clock;

namespace {

constexpr UINT kPing = WM_APP + 7;
// 400 << 20 is 419,430,400 bytes; the printout shifts it back by 20 to give the 400 it divides by
// the seconds.
constexpr ByteCount kLargeFile = ByteCount{400} << 20;

// Every taskbar call does nothing, so the copy's progress reports reach no shell taskbar.
class NoTaskbar final : public win32app::Taskbar {
 public:
  void setState(HWND, win32app::TaskbarState) override {}
  void setProgress(HWND, int) override {}
};

// Every warning is answered yes, so the run never stops at a modal box; errors still go to stderr
// so a failed copy shows.
class YesDialogs final : public win32app::Dialogs {
 public:
  bool askWarningYesNo(HWND, std::string_view) override { return true; }
  void showError(HWND, std::string_view text) override {
    std::fprintf(stderr, "error: %.*s\n", int(text.size()), text.data());
  }
  void showWarning(HWND, std::string_view) override {}
  void showMessage(HWND, std::string_view) override {}
  void showPlanPreview(HWND, const std::vector<std::string>&) override {}
  std::optional<Path> browseFolder(HWND, std::string_view, std::string_view, const Path&) override {
    return std::nullopt;
  }
};

// Filled by watchProc on the window's thread and read by main only after the copy; all counts
// every ping, handled and waits only those that arrive while a copy runs.
struct Watch {
  const MainModel* model = nullptr;
  double longestMs = 0;
  long handled = 0;
  long all = 0;
  HWND fileBar = nullptr;
  LRESULT longestAtPercent = 0;  // the file bar when the longest wait ended
  std::vector<double> waits;
};

// Subclass procedure on the main window: any message but kPing goes on to DefSubclassProc. For a
// ping during a copy, the wait is now minus the tick count the pinger put in lParam; a ping posted
// at tick T and handled 12 ms later adds 12.0 to waits.
LRESULT CALLBACK watchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  if (message != kPing) return DefSubclassProc(hwnd, message, wParam, lParam);
  auto& watch = *reinterpret_cast<Watch*>(data);
  ++watch.all;
  if (watch.model->Run.CopyInProgress) {
    // Rebuilding the time_point from raw ticks works because both threads read the same
    // steady_clock in one process.
    const auto posted = Stopwatch::time_point(Stopwatch::duration(static_cast<Stopwatch::rep>(lParam)));
    const double waited = std::chrono::duration<double, std::milli>(Stopwatch::now() - posted).count();
    watch.waits.push_back(waited);
    if (waited > watch.longestMs) {
      watch.longestMs = waited;
      // Reads the file progress bar's position at the moment of a new longest wait, to show where
      // in the file the stall fell.
      watch.longestAtPercent = SendMessageW(watch.fileBar, PBM_GETPOS, 0, 0);
    }
    ++watch.handled;
  }
  return 0;
}

// Writes one 1 MiB block of seeded pseudo-random bytes over and over; the last write is trimmed to
// what is left, so 400 MiB is exactly 400 blocks.
void writeFile(const Path& path, ByteCount size) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  std::mt19937 random(7);
  for (auto& b : block) b = static_cast<char>(random());
  for (ByteCount left = size; left > 0; left -= static_cast<ByteCount>(block.size()))
    out.write(block.data(),
              static_cast<std::streamsize>(std::min<ByteCount>(left, static_cast<ByteCount>(block.size()))));
}

}  // namespace

int main() {
  // COM and the common control classes are set up before the window is made, since it uses
  // progress bars and date controls.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&classes);

  // The process id in the folder and key names keeps two runs apart.
  const Path root =
      fs::temp_directory_path() / ("halvecor-windowpump-" + std::to_string(GetCurrentProcessId()));
  const Path source = root / "archive";
  const Path target = root / "discs";
  writeFile(source / "Line01" / "20120305" / "large.au", kLargeFile);

  const std::wstring keyPath = L"Software\\Kestrum\\HalvecorBench-" + std::to_wstring(GetCurrentProcessId());
  auto store = openRegistryStore(keyPath);
  {
    auto key = store->openKey();
    key->writeString("First Day", "03/01/2012");
    key->writeString("SourcePath", pathText(source));
    key->writeString("TargetPath", pathText(target));
    key->writeString("GB Per DVD", "4.3");
    key->writeInteger("DVD's To Make", 1);
    key->writeInteger("Max Days Per Image", 1);
    key->writeInteger("Limit Days", 0);
    key->writeInteger("Make inf files", 1);
    key->writeInteger("Break at End of Month", 1);
    key->writeString("Extension", ".au");
    key->writeString("Default DVD Size", "4.3");
    key->writeString("Default Blu-ray Size", "23.2");
    key->writeInteger("Delete Prior", 0);
    key->commit();
  }
  const FixedClock clock{Day{std::chrono::year{2012} / 4 / 20}};
  YesDialogs dialogs;
  NoTaskbar taskbar;
  double seconds = 0;
  Watch watch;
  {
    win32app::TFrmMain window(
        win32app::Environment{*store,
                              clock,
                              LocaleFormat::fallback(),
                              dialogs,
                              taskbar,
                              [](std::string_view) { return false; },
                              [](bool) {},
                              [](const Path&) {
                                // Every path reports 1 << 40 bytes, 1 TiB, for both disk figures.
                                return DiskFigures{ByteCount{1} << 40, ByteCount{1} << 40};
                              },
                              {},
                              Path()});
    ShowWindow(window.handle(), SW_SHOW);
    // Pumps every 10 ms until startup has run, so window.model() is ready before watch points at
    // it.
    while (!window.startupRan()) {
      window.processMessages();
      Sleep(10);
    }
    watch.model = &window.model();
    watch.fileBar = window.control("ProgressBarFile");
    SetWindowSubclass(window.handle(), watchProc, 1, reinterpret_cast<DWORD_PTR>(&watch));

    std::atomic<bool> done{false};
    // Posts a ping about every millisecond; PostMessageW does not wait, so the pinger keeps its
    // pace however long the window stalls.
    std::thread pinger([&] {
      while (!done) {
        PostMessageW(window.handle(), kPing, 0,
                     static_cast<LPARAM>(Stopwatch::now().time_since_epoch().count()));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    const auto start = Stopwatch::now();
    // SendMessageW runs the Start handler to its end on this thread, so the copy happens inside
    // this call and pings are handled only by the pumps the copy itself runs.
    SendMessageW(window.control("BtnStart"), BM_CLICK, 0, 0);
    seconds = std::chrono::duration<double>(Stopwatch::now() - start).count();
    std::printf("status: %s / %s\n", win32app::windowText(window.control("LblStatus")).c_str(),
                window.statusBarText().c_str());
    // The pinger stops only after the copy returns and is joined before the subclass comes off the
    // window.
    done = true;
    pinger.join();
    RemoveWindowSubclass(window.handle(), watchProc, 1);
  }
  // RegDeleteTreeW empties the key of its values and subkeys; RegDeleteKeyW then removes the key
  // itself.
  RegDeleteTreeW(HKEY_CURRENT_USER, keyPath.c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, keyPath.c_str());
  std::error_code ignored;
  fs::remove_all(root, ignored);

  std::printf("one 400 MB file through the window: %.2f s, %.0f MB/s\n", seconds,
              static_cast<double>(kLargeFile >> 20) / seconds);
  std::printf("messages handled during the copy: %ld (of %ld)\n", watch.handled, watch.all);
  std::sort(watch.waits.begin(), watch.waits.end());
  // Nearest-rank by truncation: with 1,001 waits, q = 0.99 picks index 990; with none, it gives 0.
  const auto quantile = [&](double q) {
    return watch.waits.empty() ? 0.0
                               : watch.waits[static_cast<std::size_t>(q * double(watch.waits.size() - 1))];
  };
  const auto over = std::count_if(watch.waits.begin(), watch.waits.end(), [](double w) { return w > 50; });
  std::printf("waits in the queue: median %.2f ms, 99th percentile %.1f ms, %ld over 50 ms\n", quantile(0.5),
              quantile(0.99), static_cast<long>(over));
  std::printf("longest gap between two pumps: %.1f ms (the file bar at %d%%)\n", watch.longestMs,
              static_cast<int>(watch.longestAtPercent));
  // Exits with 1 when no ping was handled during the copy.
  return watch.handled > 0 ? 0 : 1;
}
