#pragma once

#include <QDialog>
#include <QStringList>

namespace halvecor::app {

// The preview of a run, "Halvecor - Preview": the plan's lines in a fixed-width, read-only text the
// operator can select and copy (Ctrl+A, Ctrl+C), the way the run would end as the last line. It opens
// sized to its lines, within the screen; Close, Enter and Escape close it.
class PreviewDialog final : public QDialog {
 public:
  PreviewDialog(const QStringList& lines, QWidget* parent);
};

}  // namespace halvecor::app
