/*
 * Reduces a date pattern, in strftime or Windows-picture syntax, to the order of its day, month
 * and year and the text between its first two fields, then merges that with the raw number
 * separators into a LocaleFormat. Both pattern readers turn the pattern into a list of field and
 * text pieces, merging adjacent text, and hand it to conventionOf. conventionOf accepts only the
 * three orders of DateOrder. Raw fields that are empty or not UTF-8 keep the fallback's value.
 */
#include "util/Locale.h"

#include <vector>

namespace halvecor {

namespace {

enum class Token { Day, Month, Year, Text };

struct Piece {
  Token kind;
  std::string text;  // for Text
};

void addText(std::vector<Piece>& pieces, std::string_view text) {
  if (!pieces.empty() && pieces.back().kind == Token::Text) {
    pieces.back().text += text;
  } else {
    pieces.push_back({Token::Text, std::string(text)});
  }
}

// Only text after the first field and before the second becomes the separator. "%d.%m.%Y" gives
// Day, ".", Month, ".", Year, hence day-month-year with ".". A repeated or missing field, as in
// "%d %d %Y", matches no order and gives nullopt.
std::optional<DateConvention> conventionOf(const std::vector<Piece>& pieces) {
  std::vector<Token> fields;
  std::string separator;
  bool seenFirst = false;
  for (const auto& piece : pieces) {
    if (piece.kind == Token::Text) {
      if (seenFirst && fields.size() == 1) separator += piece.text;
      continue;
    }
    fields.push_back(piece.kind);
    seenFirst = true;
  }
  if (fields.size() != 3) return std::nullopt;
  DateConvention c;
  if (fields == std::vector{Token::Month, Token::Day, Token::Year}) {
    c.order = DateOrder::MonthDayYear;
  } else if (fields == std::vector{Token::Day, Token::Month, Token::Year}) {
    c.order = DateOrder::DayMonthYear;
  } else if (fields == std::vector{Token::Year, Token::Month, Token::Day}) {
    c.order = DateOrder::YearMonthDay;
  } else {
    return std::nullopt;
  }
  c.separator = std::move(separator);
  return c;
}

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    // Lead bytes are checked by range: C2..DF start two-byte sequences (C0 and C1 are refused),
    // E0..EF start three, F0..F4 start four. Each following byte must be 10xxxxxx, and a sequence
    // cut off by the end of text fails.
    if (c < 0x80) {
      extra = 0;
    } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
    } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
      extra = 3;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

bool usable(std::string_view field) {
  return !field.empty() && isValidUtf8(field);
}

}  // namespace

std::optional<DateConvention> dateConventionFromStrftime(std::string_view pattern) {
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      addText(pieces, pattern.substr(i, 1));
      continue;
    }
    // Flags, width and the E/O modifiers change how a field looks, not what it is.
    std::size_t k = i + 1;
    while (k < pattern.size() &&
           std::string_view("-_0^#EO123456789").find(pattern[k]) != std::string_view::npos)
      ++k;
    // A '%' with nothing after it, or only flags, ends the pattern without adding a piece.
    if (k >= pattern.size()) break;
    i = k;
    switch (pattern[k]) {
      case 'd':
      case 'e':
        pieces.push_back({Token::Day, {}});
        break;
      case 'm':
      case 'b':
      case 'B':
      case 'h':
        pieces.push_back({Token::Month, {}});
        break;
      case 'y':
      case 'Y':
        pieces.push_back({Token::Year, {}});
        break;
      case 'D':
        pieces.insert(pieces.end(), {{Token::Month, {}},
                                     {Token::Text, "/"},
                                     {Token::Day, {}},
                                     {Token::Text, "/"},
                                     {Token::Year, {}}});
        break;
      case 'F':
        pieces.insert(pieces.end(), {{Token::Year, {}},
                                     {Token::Text, "-"},
                                     {Token::Month, {}},
                                     {Token::Text, "-"},
                                     {Token::Day, {}}});
        break;
      case '%':
        addText(pieces, "%");
        break;
      case 't':
        addText(pieces, "\t");
        break;
      case 'n':
        addText(pieces, "\n");
        break;
      default:
        break;  // weekday names and the like carry no part of the date's order
    }
  }
  return conventionOf(pieces);
}

std::optional<DateConvention> dateConventionFromPicture(std::string_view picture) {
  std::vector<Piece> pieces;
  std::size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    if (c == '\'') {
      const auto end = picture.find('\'', i + 1);
      // end == i + 1 is the pair ''. An unclosed quote takes the rest of the picture as text.
      if (end == i + 1) {
        addText(pieces, "'");  // '' is a quote
      } else {
        addText(pieces,
                picture.substr(i + 1, (end == std::string_view::npos ? picture.size() : end) - i - 1));
      }
      i = end == std::string_view::npos ? picture.size() : end + 1;
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    // A run of one letter is one field whatever its length, so "MMMM" counts like "MM" and "yy"
    // like "yyyy". In "dddd, MMMM d, yyyy" the weekday is dropped and the separator is the " "
    // between month and day.
    if (c == 'd') {
      if (run <= 2) pieces.push_back({Token::Day, {}});  // ddd and dddd are the weekday's name
    } else if (c == 'M') {
      pieces.push_back({Token::Month, {}});
    } else if (c == 'y') {
      pieces.push_back({Token::Year, {}});
    } else if (c != 'g') {
      addText(pieces, picture.substr(i, run));
    }
    i += run;
  }
  return conventionOf(pieces);
}

LocaleFormat localeFromFields(std::string_view decimal, std::string_view group,
                              const std::optional<DateConvention>& date) {
  LocaleFormat f = LocaleFormat::fallback();
  if (usable(decimal)) f.decimalSeparator = decimal;
  if (usable(group)) f.groupSeparator = group;
  // The two separators must differ: decimal "," with group "," gives group ".", and any other
  // shared value gives group ",".
  if (f.groupSeparator == f.decimalSeparator) f.groupSeparator = f.decimalSeparator == "," ? "." : ",";
  if (date) {
    f.dateOrder = date->order;
    if (usable(date->separator)) f.dateSeparator = date->separator;
  }
  return f;
}

}  // namespace halvecor
