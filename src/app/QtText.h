#pragma once

#include <QDate>
#include <QString>
#include <string_view>

#include "util/Types.h"

// Conversions between the core's UTF-8 texts, paths and days and Qt's types.
namespace halvecor::app {

inline QString toQ(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string fromQ(const QString& text) {
  return text.toStdString();
}

inline QString pathToQ(const Path& path) {
  return toQ(pathText(path));
}

inline Path pathFromQ(const QString& text) {
  return pathFromText(text.toStdString());
}

// QDate counts Julian days; the calendar types count days from 1970-01-01 (Julian day 2440588).
inline constexpr qint64 kUnixEpochJulianDay = 2440588;

inline QDate toQDate(Day day) {
  return QDate::fromJulianDay(day.time_since_epoch().count() + kUnixEpochJulianDay);
}

inline Day fromQDate(const QDate& date) {
  return Day{std::chrono::days{static_cast<int>(date.toJulianDay() - kUnixEpochJulianDay)}};
}

}  // namespace halvecor::app
