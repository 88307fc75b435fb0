#pragma once

#include <QWidget>

namespace halvecor::app {

// The second window made at start: "Progress", never shown and never used, kept so the program's
// window set stays what operators and their scripts know.
class TFrmStatus final : public QWidget {
  Q_OBJECT
 public:
  explicit TFrmStatus(QWidget* parent = nullptr);
};

}  // namespace halvecor::app
