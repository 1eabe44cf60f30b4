// Locale collation on POSIX systems: ICU at secondary strength (accents count,
// letter case does not), for the locale of LC_COLLATE, the root collation when
// that is "C" or "POSIX".
#ifndef _WIN32
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Collation.h"

namespace veldra::platform {

namespace {

std::string IcuLocaleName() {
  const char* name = std::setlocale(LC_COLLATE, nullptr);
  std::string locale = name ? name : "";
  if (locale == "C" || locale == "POSIX" || locale.empty()) {
    // The process may not have called setlocale; take the environment's choice.
    for (const char* var : {"LC_ALL", "LC_COLLATE", "LANG"}) {
      const char* v = std::getenv(var);
      if (v && *v) {
        locale = v;
        break;
      }
    }
  }
  const auto dot = locale.find_first_of(".@");
  if (dot != std::string::npos) locale.resize(dot);
  if (locale.empty() || locale == "C" || locale == "POSIX") return "root";
  return locale;
}

struct CollatorCloser {
  void operator()(UCollator* c) const { ucol_close(c); }
};

UCollator* Collator() {
  static std::unique_ptr<UCollator, CollatorCloser> collator;
  static std::once_flag once;
  std::call_once(once, [] {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open(IcuLocaleName().c_str(), &status);
    if (U_FAILURE(status)) {
      status = U_ZERO_ERROR;
      c = ucol_open("", &status);
    }
    if (c) ucol_setStrength(c, UCOL_SECONDARY);
    collator.reset(c);
  });
  return collator.get();
}

}  // namespace

int CompareLocaleIgnoreCase(std::string_view a, std::string_view b) {
  UCollator* c = Collator();
  if (!c) return a.compare(b);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = ucol_strcollUTF8(c, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                              static_cast<int32_t>(b.size()), &status);
  if (U_FAILURE(status)) return a.compare(b);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace veldra::platform
#endif
