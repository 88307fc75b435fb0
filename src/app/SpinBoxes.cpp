/*
 * Validation and fix-up for the capacity and count boxes: an out-of-range number stays as typed,
 * and the model's rule applies only when the box is left.
 */
#include "app/SpinBoxes.h"

#include <QRegularExpression>

namespace halvecor::app {

QString CapacitySpinBox::textFromValue(double value) const {
  return textOf ? textOf(value) : QDoubleSpinBox::textFromValue(value);
}

QValidator::State CapacitySpinBox::validate(QString& input, int& pos) const {
  // Typed, the capacity takes one decimal at most; the text of an assigned value may have more.
  const auto point = input.indexOf(locale().decimalPoint());
  // Two or more typed decimals are refused: "4.25" typed is Invalid, while the same text from an
  // assigned value matches text() and passes.
  if (point >= 0 && input.size() - point - 1 > 1 && input != text()) return QValidator::Invalid;
  const QValidator::State state = QDoubleSpinBox::validate(input, pos);
  const QRegularExpression typed("^[0-9]{1,3}(" + QRegularExpression::escape(locale().decimalPoint()) +
                                 "[0-9]?)?$");
  // A number that is only out of range, such as "250", becomes Intermediate rather than Invalid,
  // so fixup holds it to the rule on leaving.
  return state == QValidator::Invalid && typed.match(input).hasMatch() ? QValidator::Intermediate : state;
}

void CapacitySpinBox::fixup(QString& input) const {
  if (held) input = textFromValue(held(input));
}

QValidator::State CountSpinBox::validate(QString& input, int& pos) const {
  const QValidator::State state = QSpinBox::validate(input, pos);
  // Nine digits at most, so the typed text still fits an int.
  static const QRegularExpression wholeNumber("^[0-9]{1,9}$");
  return state == QValidator::Invalid && wholeNumber.match(input).hasMatch() ? QValidator::Intermediate
                                                                             : state;
}

void CountSpinBox::fixup(QString& input) const {
  if (held) input = QString::number(held(input));
}

}  // namespace halvecor::app
