// Reading the stored first day back, in the pattern it was written in before the locale's own order.
#include "settings/FirstDay.h"
#include "support/TestLocales.h"

#include <gtest/gtest.h>

#include "support/ArchiveBuilder.h"
#include "util/Formats.h"

namespace halvecor {
namespace {

LocaleFormat british() {
  return test::dayFirstSlashLocale();
}

TEST(FirstDay, ThePatternWinsOverTheLocalesOrder) {
  EXPECT_EQ(readFirstDay("02/03/2012", british()), test::makeDay(2012, 2, 3));
  EXPECT_EQ(readFirstDay("02/03/2012", LocaleFormat::fallback()), test::makeDay(2012, 2, 3));
  // Not in the pattern (a date typed into the settings file by hand): the locale reads it.
  EXPECT_EQ(readFirstDay("25/12/2011", british()), test::makeDay(2011, 12, 25));
}

// Every first day the program writes comes back as the same day, also where day and month could be
// read the other way round (a day of 12 or less under a day-first locale).
TEST(FirstDay, WhatTheProgramWritesReadsBackAsTheSameDay) {
  for (const LocaleFormat& locale : {british(), test::germanLocale(), LocaleFormat::fallback()}) {
    for (const Day day :
         {test::makeDay(2024, 3, 5), test::makeDay(2011, 1, 12), test::makeDay(2012, 12, 1)}) {
      const std::string written = format::date(day, locale);
      EXPECT_EQ(readFirstDay(written, locale), day) << written;
      const std::string fallback = defaultFirstDay(day + std::chrono::days{30}, locale);
      EXPECT_EQ(readFirstDay(fallback, locale), day) << fallback;
    }
  }
}

TEST(FirstDay, AnUnreadableTextIsAnErrorNamingIt) {
  try {
    readFirstDay("13/45/20x", LocaleFormat::fallback());
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("13/45/20x"), std::string::npos);
  }
}

TEST(FirstDay, TheDefaultIsThirtyDaysBeforeToday) {
  EXPECT_EQ(defaultFirstDay(test::makeDay(2012, 4, 20), LocaleFormat::fallback()), "03/21/2012");
  EXPECT_EQ(defaultFirstDay(test::makeDay(2012, 3, 1), british()), "01/31/2012");
}

}  // namespace
}  // namespace halvecor
