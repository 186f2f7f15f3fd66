// Calendar dates and the device's local time.
//
// The local offset comes from a provider that tests swap, so a date's day
// can be checked for any time zone.
#pragma once
#include <cstdint>
#include <functional>

namespace engine {

struct date_time {
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const date_time&) const = default;
};

// 1 January of year 1, 00:00:00: what a failed date conversion gives.
inline constexpr date_time min_date{};

// Days since 1970-01-01 in the proleptic Gregorian calendar, and back.
std::int64_t days_from_civil(int year, int month, int day);
date_time civil_from_seconds(std::int64_t unix_seconds);
std::int64_t seconds_from_civil(const date_time& d);
int days_in_month(int year, int month);
// 0 Sunday ... 6 Saturday.
int weekday(int year, int month, int day);

// Seconds east of UTC at a given moment on this device.
using utc_offset_provider = std::function<std::int64_t(std::int64_t unix_seconds)>;
// Replaces the provider; returns the previous one. An empty one restores the device's.
utc_offset_provider set_utc_offset_provider(utc_offset_provider p);
date_time utc_to_local(std::int64_t unix_seconds);

}  // namespace engine
