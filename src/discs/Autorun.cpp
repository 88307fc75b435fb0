#include "discs/Autorun.h"

namespace halvecor::autorun {

namespace {

// Up to count characters from index start; empty when start lies past the end.
std::string_view piece(std::string_view text, std::size_t start, std::size_t count) {
  return start >= text.size() ? std::string_view() : text.substr(start, count);
}

// Blanks and control characters off both ends.
std::string_view trimmed(std::string_view text) {
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Characters 5-6 "/" 7-8 "/" 1-4: "yyyymmdd" gives "mm/dd/yyyy".
std::string dateOf(std::string_view part) {
  std::string out;
  out.append(piece(part, 4, 2)).append("/").append(piece(part, 6, 2)).append("/").append(piece(part, 0, 4));
  return out;
}

}  // namespace

std::string label(std::string_view folderName) {
  const auto to = folderName.find("to");
  // Without a "to" the first part is empty and the second starts at the third character, as if the
  // "to" stood before the name.
  const std::string_view first = to == std::string_view::npos ? std::string_view() : folderName.substr(0, to);
  const std::size_t secondStart = to == std::string_view::npos ? 2 : to + 3;
  const std::string_view second = piece(folderName, secondStart, 20);
  return dateOf(trimmed(first)) + " to " + dateOf(trimmed(second));
}

std::string content(std::string_view folderName) {
  return "[autorun]\r\nlabel=" + label(folderName) + "\r\n";
}

}  // namespace halvecor::autorun
