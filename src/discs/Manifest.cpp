/*
 * Builds and reads the manifest text. line() escapes a name and joins it to a digest, and
 * setDigest() later overwrites that digest in place. parse() splits the text into lines, which
 * readLine() checks and unescapes; it keeps the good entries and records an error for each bad
 * line. pathOf() decides whether a name stays inside the disc folder, both while parsing and for
 * callers. write() and remove() hand the file to a DiscWriter; their forms without a writer make
 * one and flush it before returning.
 */
#include "discs/Manifest.h"

#include <stdexcept>
#include <system_error>
#include <unordered_set>

#include "discs/DiscWriter.h"

namespace halvecor::manifest {

namespace {

constexpr std::size_t kDigestDigits = 64;

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string lowered(std::string_view hex) {
  std::string text(hex);
  for (auto& c : text)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Undoes the escaping of a name; nullopt for an escape sha256sum does not write.
std::optional<std::string> unescaped(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '\\') {
      text += name[i];
      continue;
    }
    // A backslash at the very end escapes nothing, so the whole name is refused rather than read
    // with that backslash dropped.
    if (++i == name.size()) return std::nullopt;
    switch (name[i]) {
      case '\\':
        text += '\\';
        break;
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return text;
}

// Reads one line; a reason when it is not a checksum line.
std::optional<std::string> readLine(std::string_view text, Entry& entry) {
  // The leading backslash only marks an escaped name and comes before the digest, so it is taken
  // off before the hex digits are counted.
  const bool escaped = !text.empty() && text.front() == '\\';
  if (escaped) text.remove_prefix(1);
  std::size_t digits = 0;
  while (digits < text.size() && isHexDigit(text[digits])) ++digits;
  // Needs at least one hex digit followed directly by a blank; a line of digits alone, or one
  // starting with a non-hex character, stops here before the length check.
  if (digits == 0 || digits == text.size() || text[digits] != ' ')
    return "not a checksum line (\"<digest>  <file>\")";
  if (digits != kDigestDigits)
    return "the digest has " + std::to_string(digits) + " hex digits, not " + std::to_string(kDigestDigits);
  // Text mode writes two blanks, binary mode a blank and a star; both mean the same bytes here.
  if (text.size() < digits + 2 || (text[digits + 1] != ' ' && text[digits + 1] != '*'))
    return "not a checksum line (\"<digest>  <file>\")";
  // The name starts after the digest, its blank and the mode character; a line ending right after
  // "<64 digits>  " gives an empty name.
  const std::string_view name = text.substr(digits + 2);
  if (name.empty()) return "no file name";
  auto plain = escaped ? unescaped(name) : std::optional<std::string>(name);
  if (!plain) return "a backslash escape other than \\\\, \\n or \\r";
  if (!pathOf(*plain)) return "the path \"" + *plain + "\" leaves the disc folder";
  entry.digest = lowered(text.substr(0, digits));
  entry.name = std::move(*plain);
  return std::nullopt;
}

}  // namespace

std::string line(const Sha256Digest& digest, std::string_view relativeName) {
  std::string name;
  bool escaped = false;
  for (const char c : relativeName) {
    switch (c) {
      case '\\':
        name += "\\\\";
        escaped = true;
        break;
      case '\n':
        name += "\\n";
        escaped = true;
        break;
      case '\r':
        name += "\\r";
        escaped = true;
        break;
      default:
        name += c;
    }
  }
  std::string text;
  // The extra four cover the optional leading backslash, the two blanks and the line feed.
  text.reserve(name.size() + kDigestDigits + 4);
  // The marker goes before the digest, which is why setDigest() skips one character when a line
  // starts with a backslash.
  if (escaped) text += '\\';
  text += hexText(digest);
  text += "  ";
  text += name;
  text += '\n';
  return text;
}

void setDigest(std::string& text, std::size_t lineStart, const Sha256Digest& digest) {
  // lineStart must be the first character of a line made by line(); the kDigestDigits characters
  // after the optional backslash are replaced.
  const std::size_t at = lineStart + (text[lineStart] == '\\' ? 1 : 0);
  text.replace(at, kDigestDigits, hexText(digest));
}

std::string relativeName(const Path& relative) {
  const auto u8 = relative.generic_u8string();
  // generic_u8string already uses '/' separators; its char8_t bytes are copied unchanged into a
  // plain std::string.
  return {reinterpret_cast<const char*>(u8.data()), u8.size()};
}

std::optional<Path> pathOf(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const Path path = pathFromText(name);
  // A rooted name such as "/x" or one carrying a drive would be read outside the disc folder.
  if (path.has_root_name() || path.has_root_directory()) return std::nullopt;
  // Any ".." step is refused, even one that comes back inside, as in "a/../b".
  for (const auto& step : path)
    if (step == "..") return std::nullopt;
  return path;
}

Parsed parse(std::string_view text) {
  Parsed parsed;
  std::unordered_set<std::string> names;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const auto end = text.find('\n');
    std::string_view one = text.substr(0, end);
    // The last line may lack its line feed; npos then takes the rest of the text.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // A manifest saved with CR LF line ends reads as sha256sum reads it (a CR in a name is escaped).
    if (one.ends_with('\r')) one.remove_suffix(1);
    Entry entry;
    entry.lineNumber = number;
    if (auto reason = readLine(one, entry)) {
      parsed.errors.push_back({number, std::move(*reason)});
    } else if (!names.insert(entry.name).second) {
      parsed.errors.push_back({number, "\"" + entry.name + "\" is listed twice"});
    } else {
      parsed.entries.push_back(std::move(entry));
    }
  }
  return parsed;
}

void write(const Path& discFolder, std::string_view text, DiscWriter& writer) {
  writer.placeFile(discFolder / Path(kFileName), text);
}

void write(const Path& discFolder, std::string_view text) {
  FileSystemCalls system;
  DiscWriter writer(discFolder, system);
  write(discFolder, text, writer);
  writer.flush();
}

void remove(const Path& discFolder, DiscWriter& writer) {
  const Path file = discFolder / Path(kFileName);
  std::error_code error;
  // Nothing there, or no folder there yet (a file in its place fails the copy, with its own message).
  const auto status = std::filesystem::symlink_status(file, error);
  // An error while looking counts as nothing there, so the writer is not called.
  if (error || !std::filesystem::exists(status)) return;
  writer.removeFile(file);
}

void remove(const Path& discFolder) {
  FileSystemCalls system;
  DiscWriter writer(discFolder, system);
  remove(discFolder, writer);
  writer.flush();
}

}  // namespace halvecor::manifest
