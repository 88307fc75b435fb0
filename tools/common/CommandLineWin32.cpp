// <windows.h> first: the other system headers need its definitions.
#include <windows.h>

#include <shellapi.h>

#include "common/CommandLine.h"

namespace halvecor::tools {

namespace {

// With length -1 the text is read up to its NUL, and n counts that NUL. So n of 1 or less means
// empty text or a failed conversion.
std::string utf8(const wchar_t* text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  // Drops the NUL that the conversion wrote at the end.
  out.resize(static_cast<std::size_t>(n - 1));
  return out;
}

// Frees the array CommandLineToArgvW gives.
class WideArgs {
 public:
  // CommandLineToArgvW returns null on failure, and count() then reports 0 arguments.
  WideArgs() : argv_(CommandLineToArgvW(GetCommandLineW(), &argc_)) {}
  ~WideArgs() {
    if (argv_) LocalFree(argv_);
  }
  WideArgs(const WideArgs&) = delete;
  WideArgs& operator=(const WideArgs&) = delete;
  int count() const { return argv_ ? argc_ : 0; }
  const wchar_t* at(int i) const { return argv_[i]; }

 private:
  int argc_ = 0;
  LPWSTR* argv_;
};

}  // namespace

std::vector<std::string> programArguments(int argc, char* argv[]) {
  const WideArgs wide;
  // When the wide command line cannot be parsed, the narrow argv is used as it stands.
  if (wide.count() == 0)
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
  std::vector<std::string> args;
  // Starts at 1 to skip the program name, matching the POSIX version's result.
  for (int i = 1; i < wide.count(); ++i) args.push_back(utf8(wide.at(i)));
  return args;
}

void useUtf8Console() {
  SetConsoleOutputCP(CP_UTF8);
}

}  // namespace halvecor::tools
