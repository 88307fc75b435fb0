#pragma once

#include <optional>
#include <string>
#include <vector>

namespace halvecor::tools {

// Reads a command line of options written "--name value" or "--name=value", one at a time.
class ArgReader {
 public:
  explicit ArgReader(std::vector<std::string> args) : args_(std::move(args)) {}

  bool done() const { return next_ >= args_.size(); }
  // The next argument; for "--name=value" the "--name" part, its value kept for value().
  std::string next();
  // The value of the option just read: after "=" or the following argument. Throws UsageError naming
  // the option when there is none.
  std::string value(const std::string& option);
  // Throws UsageError naming the option when it was given a value with "=" it does not take.
  void noValue(const std::string& option) const;

 private:
  std::vector<std::string> args_;
  std::size_t next_ = 0;
  std::optional<std::string> inlineValue_;
};

}  // namespace halvecor::tools
