#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <functional>

namespace halvecor::app {

// The capacity box. Its text is the value in the general form (4.25, 5), so it shows the value the
// run uses and not one rounded to the box's decimals. A number typed beyond its range (one to three
// digits, then optionally the decimal point and one digit) reads as typed until the box is left; a
// text the box cannot take as it is left (beyond the range, empty) becomes what the model's rule
// holds it to.
class CapacitySpinBox final : public QDoubleSpinBox {
 public:
  using QDoubleSpinBox::QDoubleSpinBox;
  std::function<QString(double)> textOf;
  std::function<double(const QString&)> held;

 protected:
  QString textFromValue(double value) const override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
};

// The count box. A whole number typed beyond its range reads as typed until the box is left; then
// it becomes what the model's rule holds it to.
class CountSpinBox final : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  std::function<int(const QString&)> held;

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
};

}  // namespace halvecor::app
