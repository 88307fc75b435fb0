/*
 * Reads and writes a settings file in the .reg text form: a header line, one key line, then one
 * value line per name, each holding a quoted text or an eight-digit hex dword. parse walks the
 * text line by line and keeps every value it can read, even from a faulty file. It records only
 * the first fault, so a caller can use what was read while knowing the file is not well formed.
 * serialise writes the same form, escaping the four characters that takeQuoted reads back.
 */
#include "settings/RegFile.h"

#include <optional>
#include <string>

namespace halvecor::regfile {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

char lowerAscii(char c) {
  // Only ASCII letters are folded; other bytes, UTF-8 ones included, compare as they are.
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// Reads a quoted text at the start of s and removes it from s; nullopt when it is not one.
std::optional<std::string> takeQuoted(std::string_view& s) {
  if (s.empty() || s.front() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    // An unescaped quote ends the text, and s is moved past it so the caller reads on from there.
    if (c == '"') {
      s.remove_prefix(i + 1);
      return out;
    }
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    // A backslash as the last character leaves its escape unfinished, and the whole text counts as
    // unreadable.
    if (++i == s.size()) return std::nullopt;
    switch (s[i]) {
      case '\\':
        out.push_back('\\');
        break;
      case '"':
        out.push_back('"');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      default:
        // Only the escapes for a backslash, a quote, n and r are known; any other character after
        // a backslash makes the text unreadable.
        return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::uint32_t> hexDword(std::string_view s) {
  // Exactly eight hex digits, as serialise writes them; "1" or a ninth digit is refused.
  if (s.size() != 8) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : s) {
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9')
      digit = static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    else
      return std::nullopt;
    // Each digit shifts the value four bits: "0000001f" gives 31.
    value = (value << 4) | digit;
  }
  return value;
}

// One `"Name"=...` line (already trimmed on the right); nullopt when it cannot be read.
std::optional<std::pair<std::string, Value>> valueLine(std::string_view line) {
  std::string name;
  // An @ stands for the key's default value, kept under the empty name, as serialise writes it
  // back.
  if (!line.empty() && line.front() == '@') {
    line.remove_prefix(1);
  } else {
    auto quoted = takeQuoted(line);
    if (!quoted) return std::nullopt;
    name = std::move(*quoted);
  }
  line = trimLeft(line);
  if (line.empty() || line.front() != '=') return std::nullopt;
  line = trimLeft(line.substr(1));
  if (!line.empty() && line.front() == '"') {
    auto text = takeQuoted(line);
    // Anything after the closing quote makes the line unreadable; blanks were already trimmed off.
    if (!text || !line.empty()) return std::nullopt;
    return std::pair<std::string, Value>{std::move(name), std::move(*text)};
  }
  constexpr std::string_view kDword = "dword:";
  if (line.size() < kDword.size() || !equalsIgnoringCase(line.substr(0, kDword.size()), kDword))
    return std::nullopt;
  const auto number = hexDword(line.substr(kDword.size()));
  if (!number) return std::nullopt;
  return std::pair<std::string, Value>{std::move(name), *number};
}

void appendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out.push_back(c);
    }
  }
  out.push_back('"');
}

}  // namespace

Parsed parse(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // A UTF-8 byte order mark ahead of the header is dropped.
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());

  enum class Section { None, Ours, Other } section = Section::None;
  Parsed result;
  // Only the first fault is kept, so the reason given is the earliest one found, while reading
  // goes on.
  const auto fault = [&result](std::string why) {
    if (result.fault.empty()) result.fault = std::move(why);
  };
  if (text.empty()) fault("it is empty");
  // Every line a save writes ends in a line break: a last line without one was cut short, and what
  // followed it is lost.
  const bool cutShort = !text.empty() && text.back() != '\n';
  bool sawKey = false;
  std::size_t number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const auto line = trimRight(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::string at = "line " + std::to_string(++number);

    if (number == 1) {
      if (line != kHeader) fault("it does not begin with the line \"" + std::string(kHeader) + "\"");
      if (cutShort) fault("its last line has no line break: the file was cut short");
      // A first line that is not the header is read on as an ordinary line, so its value can still
      // be kept.
      if (line == kHeader) continue;
    }
    if (trimLeft(line).empty()) continue;
    if (line.front() == '[') {
      const bool ours = equalsIgnoringCase(line, kKeyLine);
      section = ours ? Section::Ours : Section::Other;
      sawKey = sawKey || ours;
      if (!ours) fault(at + " names another key than " + std::string(kKeyLine));
      continue;
    }
    // Values under a foreign key are skipped; its key line has already recorded a fault.
    if (section == Section::Other) continue;
    auto value = valueLine(line);
    if (!value) {
      fault(at + " is no value line (\"Name\"=\"text\" or \"Name\"=dword:00000000)");
      continue;
    }
    // A value before any key line is still kept, though it makes the file faulty.
    if (section != Section::Ours) fault(at + " comes before the line " + std::string(kKeyLine));
    // A name seen twice keeps its last value.
    result.values.insert_or_assign(std::move(value->first), std::move(value->second));
  }
  if (!sawKey) fault("it has no line " + std::string(kKeyLine));
  result.wellFormed = result.fault.empty();
  return result;
}

std::string serialise(const Values& values) {
  std::string out;
  // A blank line separates the header from the key line; parse skips it.
  out.append(kHeader).append("\n\n").append(kKeyLine).push_back('\n');
  for (const auto& [name, value] : values) {
    if (name.empty())
      out.push_back('@');
    else
      appendQuoted(out, name);
    out.push_back('=');
    if (const auto* text = std::get_if<std::string>(&value)) {
      appendQuoted(out, *text);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      const auto number = std::get<std::uint32_t>(value);
      out += "dword:";
      // High digit first: 31 gives 0000001f.
      for (int shift = 28; shift >= 0; shift -= 4) out.push_back(kHex[(number >> shift) & 0xFu]);
    }
    out.push_back('\n');
  }
  return out;
}

}  // namespace halvecor::regfile
