#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  // The window is tested under the offscreen platform unless the caller chose one.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Halvecor");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
