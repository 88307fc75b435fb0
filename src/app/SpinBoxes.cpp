#include "app/SpinBoxes.h"

namespace halvecor::app {

QString CapacitySpinBox::textFromValue(double value) const {
  return textOf ? textOf(value) : QDoubleSpinBox::textFromValue(value);
}

QValidator::State CapacitySpinBox::validate(QString& input, int& pos) const {
  // Typed, the capacity takes one decimal at most; the text of an assigned value may have more.
  const auto point = input.indexOf(locale().decimalPoint());
  if (point >= 0 && input.size() - point - 1 > 1 && input != text()) return QValidator::Invalid;
  return QDoubleSpinBox::validate(input, pos);
}

void CapacitySpinBox::fixup(QString& input) const {
  if (held) input = textFromValue(held(input));
}

void CountSpinBox::fixup(QString& input) const {
  if (held) input = QString::number(held(input));
}

}  // namespace halvecor::app
