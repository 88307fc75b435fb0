#pragma once
// POSIX only. An exFAT file system mounted through FUSE (exfat-fuse), from an image made by
// exfatprogs on a loop device: a target that takes names differing only in letter case for one, and
// that the kernel sees as a FUSE file system, not as exFAT, with a file number per spelling of a name.

#include <cstdio>
#include <filesystem>
#include <string>

#include "util/Types.h"

namespace halvecor::test {

class ExfatDrive {
 public:
  // Makes the image under dir and mounts it at dir / "drive"; mounted() tells whether that worked
  // (root, loop devices, /dev/fuse and the two programs are needed), error() why not.
  explicit ExfatDrive(const Path& dir) : image_(dir / "exfat.img"), root_(dir / "drive") {
    std::filesystem::create_directories(root_);
    if (!run("truncate -s 32M " + quoted(image_))) return;
    if (!run("mkfs.exfat " + quoted(image_))) return;
    if (!run("losetup -f --show " + quoted(image_), &device_)) return;
    while (!device_.empty() && (device_.back() == '\n' || device_.back() == ' ')) device_.pop_back();
    if (device_.empty()) {
      error_ = "losetup gave no device";
      return;
    }
    mounted_ = run("mount.exfat-fuse " + device_ + " " + quoted(root_));
  }
  ~ExfatDrive() {
    if (mounted_) run("umount " + quoted(root_));
    if (!device_.empty()) run("losetup -d " + device_);
  }
  ExfatDrive(const ExfatDrive&) = delete;
  ExfatDrive& operator=(const ExfatDrive&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }
  const Path& root() const { return root_; }

 private:
  static std::string quoted(const Path& path) { return "'" + path.string() + "'"; }

  // Runs a command, its output in *output (when given); false with error() set when it fails.
  bool run(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
      error_ = "cannot run " + command;
      return false;
    }
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    const int status = ::pclose(pipe);
    if (output) *output = text;
    if (status == 0) return true;
    error_ = command + ": " + text;
    return false;
  }

  Path image_, root_;
  std::string device_;
  bool mounted_ = false;
  std::string error_;
};

}  // namespace halvecor::test
