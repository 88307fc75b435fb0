// Draws the window as it stands once started into the file named by the last argument, then closes
// it; the README's picture is made with it under the offscreen platform (scripts/screenshot.sh). The
// other arguments go to the program as the window's own.
#include <QApplication>
#include <QPixmap>
#include <cstdio>

#include "app/Program.h"
#include "app/TFrmMain.h"

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fputs("usage: halvecor_window_picture [ARGUMENTS...] FILE.png\n", stderr);
    return 2;
  }
  const QString file = QString::fromLocal8Bit(argv[argc - 1]);
  bool saved = false;
  const int status = halvecor::app::runProgram(argc - 1, argv, [&](halvecor::app::TFrmMain& window) {
    saved = window.grab().save(file);
    window.close();
  });
  if (!saved) std::fprintf(stderr, "halvecor_window_picture: cannot write %s\n", argv[argc - 1]);
  return saved ? status : 1;
}
