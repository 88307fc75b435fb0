/*
 * Formats numbers and days in the program's fixed patterns and reads such texts back, taking
 * separators and date order from the LocaleFormat passed in. Most reals are split into sign,
 * digits and exponent by Decimal and then assembled by hand, while integers, gigabytes and date
 * fields go through std::to_chars. The readers trim blanks, take the text piece by piece while
 * checking its shape, and give nullopt if anything is left over. Both date readers end in validDay
 * for the calendar check.
 */
#include "util/Formats.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "util/Decimal.h"

// Everything here goes through std::to_chars / std::from_chars and hand-made digit strings, never
// through the C or C++ global locale: a process that set LC_NUMERIC must not change stored texts.
namespace halvecor::format {

namespace {

using namespace std::chrono;

// Puts separator before each digit that starts a group of three counted from the right. For
// "3500000000" (ten digits) that is before positions 1, 4 and 7, giving "3,500,000,000". Three
// digits or fewer get no separator.
std::string groupDigits(std::string_view digits, const std::string& separator) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 * separator.size());
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

std::string nonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Left-pads with zeros up to width, but a longer number is kept whole: year 12345 with width 4
// stays five digits.
void appendNumber(std::string& out, unsigned value, int width) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  const auto len = static_cast<int>(r.ptr - buf);
  if (len < width) out.append(static_cast<std::size_t>(width - len), '0');
  out.append(buf, r.ptr);
}

struct DayFields {
  unsigned year;
  unsigned month;
  unsigned day;
};

DayFields fieldsOf(Day day) {
  const year_month_day ymd{day};
  // Years before 1 are outside every date this program shows; clamp so the text stays digits.
  const int y = static_cast<int>(ymd.year());
  return {static_cast<unsigned>(y < 0 ? 0 : y), static_cast<unsigned>(ymd.month()),
          static_cast<unsigned>(ymd.day())};
}

// Years are held to 1..9999 so the writers' four-digit year field fits them; ok() then refuses
// impossible days such as February 30 or month 13.
std::optional<Day> validDay(unsigned y, unsigned m, unsigned d) {
  if (y < 1 || y > 9999) return std::nullopt;
  const year_month_day ymd{year{static_cast<int>(y)}, month{m}, day{d}};
  if (!ymd.ok()) return std::nullopt;
  return sys_days{ymd};
}

// Reads a run of 1..maxDigits digits at the front of text.
std::optional<unsigned> takeNumber(std::string_view& text, std::size_t maxDigits, std::size_t& digits) {
  // Counting may go one digit past maxDigits so that a longer run is seen and refused rather than
  // split: with maxDigits 2, "123" counts n = 3, gives nullopt and leaves text untouched.
  std::size_t n = 0;
  while (n < text.size() && n <= maxDigits && text[n] >= '0' && text[n] <= '9') ++n;
  if (n == 0 || n > maxDigits) return std::nullopt;
  unsigned value = 0;
  std::from_chars(text.data(), text.data() + n, value);
  text.remove_prefix(n);
  digits = n;
  return value;
}

bool takeText(std::string_view& text, std::string_view expected) {
  if (text.substr(0, expected.size()) != expected) return false;
  text.remove_prefix(expected.size());
  return true;
}

}  // namespace

std::string fixed1(double value, const LocaleFormat& locale) {
  if (!std::isfinite(value)) return nonFinite(value);
  const auto parts = Decimal::of(value).fixed(1);
  return (parts.negative ? "-" : "") + parts.integer + locale.decimalSeparator + parts.fraction;
}

std::string grouped(std::int64_t value, const LocaleFormat& locale) {
  // The magnitude as unsigned, so the most negative value has one too.
  const auto magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
  return (value < 0 ? "-" : "") +
         groupDigits(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), locale.groupSeparator);
}

std::string files(std::int64_t value, const LocaleFormat& locale) {
  return grouped(value, locale) + " files";
}

std::string oneDecimal(double value, const LocaleFormat& locale) {
  if (!std::isfinite(value)) return nonFinite(value);
  const auto parts = Decimal::of(value).fixed(1);
  std::string out = parts.negative ? "-" : "";
  // Zero parts are dropped on either side: 0.5 gives ".5", 4.04 rounds to "4" and 23.19 to "23.2".
  if (parts.integer != "0") out += parts.integer;
  if (parts.fraction != "0") out += locale.decimalSeparator + parts.fraction;
  // The picture prints nothing at all for zero; a setting must never be written as an empty text.
  return out.empty() ? "0" : out;
}

std::string general(double value, const LocaleFormat& locale) {
  if (!std::isfinite(value)) return nonFinite(value);
  const Decimal d = Decimal::of(value);
  if (d.digits.empty()) return "0";
  std::string out = d.negative ? "-" : "";
  const auto len = static_cast<int>(d.digits.size());
  const int point = d.exponent;  // digits before the decimal point
  // Positional form while the exponent is between -4 and 15. For 4.3 (digits "43", exponent 1) the
  // separator splits the digits. For 100 (digits "1", exponent 3) zeros are appended. For 0.005
  // (digits "5", exponent -2) "0", the separator and two zeros lead.
  if (point > -5 && point <= 15) {
    if (point <= 0) {
      out += "0" + locale.decimalSeparator + std::string(static_cast<std::size_t>(-point), '0') + d.digits;
    } else if (point >= len) {
      out += d.digits + std::string(static_cast<std::size_t>(point - len), '0');
    } else {
      const auto p = static_cast<std::size_t>(point);
      out += d.digits.substr(0, p) + locale.decimalSeparator + d.digits.substr(p);
    }
    return out;
  }
  // Otherwise one digit, the rest after the separator, then E and exponent minus one: digits "12"
  // with exponent 21 give "1.2E20".
  out += d.digits.substr(0, 1);
  if (len > 1) out += locale.decimalSeparator + d.digits.substr(1);
  out += "E" + std::to_string(point - 1);
  return out;
}

std::optional<double> parseReal(std::string_view text, const LocaleFormat& locale) {
  text = trimBlanks(text);
  // Rebuild the text in the C form that from_chars reads, checking its shape on the way: sign,
  // digits, the locale's separator, digits, and an optional exponent.
  std::string plain;
  // Only a minus is copied, since std::from_chars does not accept a leading plus.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    if (text.front() == '-') plain += '-';
    text.remove_prefix(1);
  }
  std::size_t mantissaDigits = 0;
  auto copyDigits = [&](std::size_t& count) {
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
      plain += text.front();
      text.remove_prefix(1);
      ++count;
    }
  };
  copyDigits(mantissaDigits);
  // An empty separator would match at any position and put a point after every integer part, so it
  // is not tried.
  if (!locale.decimalSeparator.empty() && takeText(text, locale.decimalSeparator)) {
    plain += '.';
    copyDigits(mantissaDigits);
  }
  // Digits on one side are enough: with a comma separator ",5" and "5," read as 0.5 and 5. A lone
  // sign or separator is not a number.
  if (mantissaDigits == 0) return std::nullopt;
  if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
    plain += 'e';
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
      plain += text.front();
      text.remove_prefix(1);
    }
    std::size_t exponentDigits = 0;
    copyDigits(exponentDigits);
    if (exponentDigits == 0) return std::nullopt;
  }
  if (!text.empty()) return std::nullopt;
  double value = 0;
  const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (r.ec != std::errc{} || r.ptr != plain.data() + plain.size()) return std::nullopt;
  return value;
}

std::string gigabytes(double value) {
  // 400 characters hold the fixed form of any double with two decimals; the largest finite one has
  // 309 integer digits.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
  std::string out(buf, r.ec == std::errc{} ? r.ptr : buf);
  // A successful result such as "0.00" or "inf" is already longer than two characters, so the
  // padding only affects the empty text left when to_chars fails.
  if (out.size() < 2) out.insert(0, 2 - out.size(), ' ');
  return out + " GB";
}

std::string date(Day day, const LocaleFormat& locale) {
  const auto f = fieldsOf(day);
  std::string out;
  appendNumber(out, f.month, 2);
  out += locale.dateSeparator;
  appendNumber(out, f.day, 2);
  out += locale.dateSeparator;
  appendNumber(out, f.year, 4);
  return out;
}

std::string dayName(Day day) {
  const auto f = fieldsOf(day);
  std::string out;
  appendNumber(out, f.year, 4);
  appendNumber(out, f.month, 2);
  appendNumber(out, f.day, 2);
  return out;
}

std::string shortDate(Day day, const LocaleFormat& locale) {
  const auto f = fieldsOf(day);
  std::string out;
  auto field = [&](char which) {
    switch (which) {
      case 'y':
        appendNumber(out, f.year, 4);
        break;
      case 'm':
        appendNumber(out, f.month, 2);
        break;
      default:
        appendNumber(out, f.day, 2);
        break;
    }
  };
  const char* order = locale.dateOrder == DateOrder::DayMonthYear   ? "dmy"
                      : locale.dateOrder == DateOrder::YearMonthDay ? "ymd"
                                                                    : "mdy";
  for (int i = 0; i < 3; ++i) {
    if (i > 0) out += locale.dateSeparator;
    field(order[i]);
  }
  return out;
}

std::optional<Day> parseDate(std::string_view text, const LocaleFormat& locale) {
  text = trimBlanks(text);
  // A separator such as ". " is matched without its blanks, since blanks are skipped between fields.
  const std::string_view separator = trimBlanks(locale.dateSeparator);
  unsigned n[3] = {0, 0, 0};
  std::size_t digits[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      const std::size_t before = text.size();
      text = trimBlanks(text);
      // With a blank-only separator such as " ", at least one blank must have been skipped between
      // the fields: "15 3 2012" reads, "153 2012" does not.
      if (separator.empty()) {
        if (text.size() == before) return std::nullopt;  // a blank is the separator
      } else {
        if (!takeText(text, separator)) return std::nullopt;
        text = trimBlanks(text);
      }
    }
    const auto value = takeNumber(text, 4, digits[i]);
    if (!value) return std::nullopt;
    n[i] = *value;
  }
  // Some locales end their dates with the separator ("2012. 03. 15.").
  text = trimBlanks(text);
  if (!separator.empty() && text == separator) text = {};
  if (!text.empty()) return std::nullopt;

  int yi = 2, mi = 0, di = 1;
  if (locale.dateOrder == DateOrder::DayMonthYear) {
    di = 0;
    mi = 1;
  } else if (locale.dateOrder == DateOrder::YearMonthDay) {
    yi = 0;
    mi = 1;
    di = 2;
  }
  // "15.3.12" in day-month-year order gives 15, 3 and 2012. "15.3.123" is refused for its
  // three-digit year, as is a day or month of three or four digits.
  if (digits[mi] > 2 || digits[di] > 2) return std::nullopt;
  unsigned y = n[yi];
  if (digits[yi] <= 2) {
    y += y < 50 ? 2000 : 1900;  // two-digit years: 00..49 -> 20xx, 50..99 -> 19xx
  } else if (digits[yi] != 4) {
    return std::nullopt;
  }
  return validDay(y, n[mi], n[di]);
}

std::optional<Day> parseDatePattern(std::string_view text, const LocaleFormat& locale) {
  text = trimBlanks(text);
  std::size_t digits = 0;
  const auto m = takeNumber(text, 2, digits);
  // Unlike parseDate, no blanks are skipped and each field must have its exact width, so
  // "3/4/2012" is left to parseDate.
  if (!m || digits != 2 || !takeText(text, locale.dateSeparator)) return std::nullopt;
  const auto d = takeNumber(text, 2, digits);
  if (!d || digits != 2 || !takeText(text, locale.dateSeparator)) return std::nullopt;
  const auto y = takeNumber(text, 4, digits);
  if (!y || digits != 4 || !text.empty()) return std::nullopt;
  return validDay(*y, *m, *d);
}

std::optional<Day> parseFirstDay(std::string_view text, const LocaleFormat& locale) {
  // The first day is written as "mm/dd/yyyy" whatever the locale's order; reading it by the
  // locale's order first would resume a day/month/year user on the wrong day.
  if (auto day = parseDatePattern(text, locale)) return day;
  // With "/" in day-month-year order, "03/04/2012" is read as March 4. "15/03/2012" fails the
  // pattern (month 15) and is then read as 15 March.
  return parseDate(text, locale);
}

}  // namespace halvecor::format
