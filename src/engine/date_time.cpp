/*
 * Converts between Unix seconds and calendar fields by integer arithmetic alone, and gets local
 * time by adding an offset from a replaceable function. Both directions count years from 1 March,
 * so a leap day is the last day of its year and needs no special case.
 */
#include "engine/date_time.hpp"

#include <ctime>

namespace engine {

namespace {

std::int64_t device_offset(std::int64_t unix_seconds) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  // A failed conversion counts as offset 0, so the time is then shown as UTC.
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

utc_offset_provider& provider() {
  static utc_offset_provider p = device_offset;
  return p;
}

// Rounds down where plain division rounds toward zero: -1 second gives day -1, leaving 86399
// seconds, or 23:59:59.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::int64_t days_from_civil(int year, int month, int day) {
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2);
  const std::int64_t era = floor_div(y, 400);
  const std::int64_t yoe = y - era * 400;
  // March becomes 0 and February 11. For 1970-01-01, y is 1969, mp 10 and doy 306, and the total
  // before the shift is 719468, giving day 0.
  const std::int64_t mp = (month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

date_time civil_from_seconds(std::int64_t s) {
  const std::int64_t days = floor_div(s, 86400);
  const std::int64_t rest = s - days * 86400;
  const std::int64_t z = days + 719468;
  const std::int64_t era = floor_div(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // The corrections take out leap days; the last day of an era, 146096, gives 145999 / 365 = 399,
  // not 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
  return {y, m, d, static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60), static_cast<int>(rest % 60)};
}

std::int64_t seconds_from_civil(const date_time& d) {
  return days_from_civil(d.year, d.month, d.day) * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

int days_in_month(int year, int month) {
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

int weekday(int year, int month, int day) {
  const std::int64_t d = days_from_civil(year, month, day);
  // d % 7 lies in -6..6, so adding 11 keeps it positive: day 0 gives 4, day -1 gives 3.
  return static_cast<int>(((d % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

utc_offset_provider set_utc_offset_provider(utc_offset_provider p) {
  utc_offset_provider old = std::move(provider());
  provider() = p ? std::move(p) : utc_offset_provider(device_offset);
  return old;
}

date_time utc_to_local(std::int64_t unix_seconds) { return civil_from_seconds(unix_seconds + provider()(unix_seconds)); }

}  // namespace engine
