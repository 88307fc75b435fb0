// The user's locale as the system's own number and date formatting shows it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "util/Locale.h"
#include "util/Types.h"

namespace halvecor {
namespace {

// The system shows 1234.5 in the user's number format as 1<group>234<decimal>5...; ours has the same
// marks.
TEST(LocaleTest, SeparatorsAreTheUsersOwn) {
  const LocaleFormat locale = LocaleFormat::fromSystem();
  wchar_t grouping[16] = {};
  ASSERT_GT(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SGROUPING, grouping, 16), 0);
  if (grouping[0] != L'3') GTEST_SKIP() << "the user's numbers are not grouped by thousands";
  wchar_t shown[64] = {};
  ASSERT_GT(GetNumberFormatEx(LOCALE_NAME_USER_DEFAULT, 0, L"1234.5", nullptr, shown, 64), 0);
  const std::wstring expected =
      pathFromText("1" + locale.groupSeparator + "234" + locale.decimalSeparator + "5").wstring();
  EXPECT_EQ(std::wstring(shown).rfind(expected, 0), 0u) << pathText(Path(shown));
}

// The user's short date of 25 March 2012 shows the day, the month and the year in our order.
TEST(LocaleTest, DateOrderIsTheUsersShortDate) {
  const LocaleFormat locale = LocaleFormat::fromSystem();
  SYSTEMTIME day{};
  day.wYear = 2012;
  day.wMonth = 3;
  day.wDay = 25;
  wchar_t shown[64] = {};
  ASSERT_GT(GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &day, nullptr, shown, 64, nullptr), 0);
  const std::wstring text = shown;
  const auto d = text.find(L"25"), m = text.find(L'3'), y = text.find(L"12");
  ASSERT_TRUE(d != std::wstring::npos && m != std::wstring::npos && y != std::wstring::npos)
      << pathText(Path(text));
  const DateOrder shownOrder = y < m && m < d ? DateOrder::YearMonthDay
                               : d < m        ? DateOrder::DayMonthYear
                                              : DateOrder::MonthDayYear;
  EXPECT_EQ(locale.dateOrder, shownOrder) << pathText(Path(text));
}

}  // namespace
}  // namespace halvecor
