/*
 * Builds the messages of file errors: each names the file through pathText and appends the
 * system's reason, and all but the flush message share one helper.
 */
#include "discs/FileErrors.h"

namespace halvecor {

namespace {

// For what "open", file a.wav and reason "Access is denied." the text is: Cannot open file
// "a.wav". Access is denied.
std::string text(const char* what, const Path& file, const std::string& reason) {
  return std::string("Cannot ") + what + " file \"" + pathText(file) + "\". " + reason;
}

}  // namespace

std::string cannotOpenText(const Path& file, const std::string& reason) {
  return text("open", file, reason);
}
std::string cannotCreateText(const Path& file, const std::string& reason) {
  return text("create", file, reason);
}
std::string cannotReadText(const Path& file, const std::string& reason) {
  return text("read", file, reason);
}
std::string cannotWriteText(const Path& file, const std::string& reason) {
  return text("write", file, reason);
}
std::string changedWhileCopiedText(const Path& file) {
  return text("copy", file, "It changed while it was being copied.");
}
// The flush message says "put" and leaves out the word "file".
std::string cannotFlushText(const Path& path, const std::string& reason) {
  return "Cannot put \"" + pathText(path) + "\" on the disk. " + reason;
}

}  // namespace halvecor
