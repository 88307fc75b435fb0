/*
 * Builds the Progress window: Qt::Window keeps it a separate top-level window even when a parent
 * is given.
 */
#include "app/TFrmStatus.h"

namespace halvecor::app {

TFrmStatus::TFrmStatus(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("FrmStatus");
  setWindowTitle("Progress");
  setFont(QFont("MS Sans Serif", 8));
  resize(393, 170);
}

}  // namespace halvecor::app
