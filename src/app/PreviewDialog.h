#pragma once

#include <QDialog>
#include <QStringList>

namespace halvecor::app {

// Lines in a dialog of their own: a fixed-width, read-only text the operator can select and copy
// (Ctrl+A, Ctrl+C). It opens sized to its lines, within the screen; Close, Enter and Escape close it.
// The preview of a run, "Halvecor - Preview" (DlgPreview, its text MemPreview), has the plan's lines
// and the way the run would end last; the result of a disc check, "Halvecor - Verify Disc" (DlgVerify,
// MemVerify), each disc's verdict and whether every disc is whole last.
class PreviewDialog final : public QDialog {
 public:
  enum class Kind { Preview, Verify };
  PreviewDialog(Kind kind, const QStringList& lines, QWidget* parent);
};

}  // namespace halvecor::app
