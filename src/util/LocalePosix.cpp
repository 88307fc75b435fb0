#include <langinfo.h>
#include <locale.h>

#include "util/Locale.h"

namespace halvecor {

namespace {

// One category of the user's locale as the environment names it (LC_ALL, then LC_<category>, then
// LANG). A category whose locale is not installed falls back to "C" on its own, without spoiling
// the other one.
class CategoryLocale {
 public:
  explicit CategoryLocale(int mask) : locale_(newlocale(mask, "", nullptr)) {
    if (locale_ == nullptr) locale_ = newlocale(mask, "C", nullptr);
  }
  ~CategoryLocale() {
    if (locale_ != nullptr) freelocale(locale_);
  }
  CategoryLocale(const CategoryLocale&) = delete;
  CategoryLocale& operator=(const CategoryLocale&) = delete;

  std::string_view item(nl_item what) const {
    if (locale_ == nullptr) return {};
    const char* text = nl_langinfo_l(what, locale_);
    return text == nullptr ? std::string_view{} : std::string_view{text};
  }

 private:
  locale_t locale_;
};

}  // namespace

LocaleFormat LocaleFormat::fromSystem() {
  const CategoryLocale numeric(LC_NUMERIC_MASK);
  const CategoryLocale time(LC_TIME_MASK);
  return localeFromFields(numeric.item(RADIXCHAR), numeric.item(THOUSEP),
                          dateConventionFromStrftime(time.item(D_FMT)));
}

}  // namespace halvecor
