// The locale read from the C library's categories, under real locales built for the test.
#include <gtest/gtest.h>
#include <locale.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"
#include "util/Locale.h"

// The test's environment, passed to localedef so the child sees the same variables.
extern char** environ;

namespace halvecor {
namespace {

// Sets (or, given nullptr, removes) environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  // Each old value is saved before its variable changes; a nullptr value removes the variable.
  ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* old = getenv(name);
      old_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      value ? setenv(name, value, 1) : unsetenv(name);
    }
  }
  // Restores in reverse order, so a name given twice ends with the value it had before the first
  // entry.
  ~ScopedEnv() {
    for (auto it = old_.rbegin(); it != old_.rend(); ++it)
      it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> old_;
};

// The C locales and one that does not exist all give the fallback.
TEST(LocaleTest, SystemLocaleWithoutConventionsGivesTheFallback) {
  for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
    const ScopedEnv env{{"LC_ALL", name}};
    EXPECT_EQ(LocaleFormat::fromSystem(), LocaleFormat::fallback()) << name;
  }
}

// Real German and British locales, compiled from the C library's locale sources into a folder of the
// test's own (LOCPATH), so nothing is installed on the machine.
class SystemLocaleTest : public ::testing::Test {
 protected:
  // Builds de_DE and en_GB once into the suite's temporary folder. If a build cannot start or
  // exits with an error, built_ stays false and every test of the suite is skipped.
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    for (const char* name : {"de_DE", "en_GB"}) {
      // The output file is named as the cases below name the locale, and the tests point LOCPATH
      // at this folder.
      const std::string input = name, output = pathText(dir_->path() / (input + ".UTF-8"));
      std::string program = "localedef", i = "-i", f = "-f", utf8 = "UTF-8";
      // argv needs writable strings, so the fixed words are copied into locals whose data() can be
      // passed.
      char* argv[] = {program.data(), i.data(),    const_cast<char*>(input.c_str()),
                      f.data(),       utf8.data(), const_cast<char*>(output.c_str()),
                      nullptr};
      pid_t pid = 0;
      int status = 0;
      if (posix_spawnp(&pid, "localedef", nullptr, nullptr, argv, environ) != 0 ||
          waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return;
    }
    built_ = true;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (!built_) GTEST_SKIP() << "the C library's locale sources are not on this machine";
  }
  static std::string locPath() { return pathText(dir_->path()); }

  // Static and on the heap so one folder serves every test of the suite; TearDownTestSuite deletes
  // it.
  static inline test::TempDir* dir_ = nullptr;
  static inline bool built_ = false;
};

// Numbers follow LC_NUMERIC and dates LC_TIME. LANG applies when neither of them nor LC_ALL is
// set, and LC_ALL overrides LANG. Each case sets all five variables, so none inherits a value from
// the machine or an earlier case.
TEST_F(SystemLocaleTest, NumbersAndDatesComeFromTheirOwnCategories) {
  struct Case {
    const char* lcAll;
    const char* lcNumeric;
    const char* lcTime;
    const char* lang;
    LocaleFormat expected;
  };
  const std::vector<Case> cases = {
      {"de_DE.UTF-8", nullptr, nullptr, nullptr, LocaleFormat{",", ".", ".", DateOrder::DayMonthYear}},
      {"en_GB.UTF-8", nullptr, nullptr, nullptr, LocaleFormat{".", ",", "/", DateOrder::DayMonthYear}},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", LocaleFormat{",", ".", ".", DateOrder::DayMonthYear}},
      {nullptr, "de_DE.UTF-8", "en_GB.UTF-8", "C", LocaleFormat{",", ".", "/", DateOrder::DayMonthYear}},
      {nullptr, "en_GB.UTF-8", "de_DE.UTF-8", "C", LocaleFormat{".", ",", ".", DateOrder::DayMonthYear}},
      // A category whose locale is missing keeps the fallback without spoiling the other one.
      {nullptr, "de_DE.UTF-8", "xx_NOWHERE.UTF-8", "C", LocaleFormat{",", ".", "/", DateOrder::MonthDayYear}},
      {"C", nullptr, nullptr, "de_DE.UTF-8", LocaleFormat::fallback()},
  };
  for (const auto& c : cases) {
    const ScopedEnv env{{"LOCPATH", locPath().c_str()},
                        {"LC_ALL", c.lcAll},
                        {"LC_NUMERIC", c.lcNumeric},
                        {"LC_TIME", c.lcTime},
                        {"LANG", c.lang}};
    EXPECT_EQ(LocaleFormat::fromSystem(), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcNumeric ? c.lcNumeric : "-") << " "
        << (c.lcTime ? c.lcTime : "-") << " " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace halvecor
