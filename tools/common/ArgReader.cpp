/*
 * Splits "--name=value" as each argument is read, keeping the value until value() takes it or
 * noValue() rejects it. The following next() clears any value still kept.
 */
#include "common/ArgReader.h"

#include "common/UsageError.h"

namespace halvecor::tools {

std::string ArgReader::next() {
  std::string arg = args_.at(next_++);
  inlineValue_.reset();
  if (arg.rfind("--", 0) == 0) {
    // The split is at the first "=", so "--out=a=b" gives "--out" with the value "a=b". Only
    // arguments starting with "--" are split.
    if (const auto eq = arg.find('='); eq != std::string::npos) {
      inlineValue_ = arg.substr(eq + 1);
      arg.erase(eq);
    }
  }
  return arg;
}

std::string ArgReader::value(const std::string& option) {
  if (inlineValue_) {
    std::string v = std::move(*inlineValue_);
    inlineValue_.reset();
    return v;
  }
  if (done()) throw UsageError("option " + option + " needs a value");
  return args_[next_++];
}

void ArgReader::noValue(const std::string& option) const {
  if (inlineValue_) throw UsageError("option " + option + " takes no value");
}

}  // namespace halvecor::tools
