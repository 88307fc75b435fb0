#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "discs/DiscFiles.h"

namespace halvecor::test {

// The platform's file system as the verifier reads it, but for what a test takes over: each open of
// a file passes through beforeOpen first (which may change the disc after the verifier has looked it
// over), each read through beforeRead (false fails that read with an I/O error), and the name rules
// can be those of another file system.
class HookedDiscFiles : public DiscFiles {
 public:
  static constexpr const char* kReadError = "Input/output error (injected)";

  // The file and the number of its read, from 1. Called on the verifier's reading threads.
  std::function<bool(const Path& file, int read)> beforeRead;
  // The file about to be opened: the manifest and the label file while the disc is looked over, the
  // listed files on the verifier's reading threads.
  std::function<void(const Path& file)> beforeOpen;
  std::optional<NameRules> rules;

  std::unique_ptr<ReadOnlyFile> open(const Path& file) const override {
    if (beforeOpen) beforeOpen(file);
    if (!beforeRead) return DiscFiles::open(file);
    return std::make_unique<HookedFile>(file, beforeRead);
  }
  NameRules nameRules(const Path& folder) const override {
    return rules ? *rules : DiscFiles::nameRules(folder);
  }

 private:
  class HookedFile : public ReadOnlyFile {
   public:
    HookedFile(const Path& path, std::function<bool(const Path&, int)> hook)
        : ReadOnlyFile(path), path_(path), hook_(std::move(hook)) {}
    std::ptrdiff_t read(void* buffer, std::size_t bytes) override {
      if (!hook_(path_, ++reads_)) {
        failed_ = true;
        return -1;
      }
      return ReadOnlyFile::read(buffer, bytes);
    }
    const std::string& reason() const override { return failed_ ? injected_ : ReadOnlyFile::reason(); }

   private:
    Path path_;
    std::function<bool(const Path&, int)> hook_;
    int reads_ = 0;
    bool failed_ = false;
    std::string injected_ = kReadError;
  };
};

}  // namespace halvecor::test
