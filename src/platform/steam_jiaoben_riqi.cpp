// The network date: the "DATE" header of two public sites, parsed to local time.
#include <array>
#include <cctype>
#include <charconv>
#include <memory>
#include <optional>

#include "engine/log.hpp"
#include "engine/web.hpp"
#include "engine/world.hpp"
#include "platform/steam_jiaoben.hpp"

namespace {

// A date header longer than this is not one (a valid one has 29 characters).
constexpr std::size_t longest_date_text = 64;

// The position is the value compared with engine::weekday, so the order starting at Sunday
// matters.
constexpr std::array<const char*, 7> day_names{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> month_names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Lengths are compared first, so a text cut short by substr can't match. The casts to unsigned
// char are needed because tolower is undefined for negative values other than EOF.
bool same_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Reads a fixed pattern from the front of `s`.
class cursor {
public:
  explicit cursor(std::string_view s) : s_(s) {}
  // Consumes the text only on a match; on failure the position stays, so the caller can try
  // something else, as parse_general does with "T" and then a space.
  bool literal(std::string_view lit) {
    if (s_.substr(0, lit.size()) != lit) return false;
    s_.remove_prefix(lit.size());
    return true;
  }
  bool literal_any_case(std::string_view lit) {
    if (!same_ascii(s_.substr(0, lit.size()), lit)) return false;
    s_.remove_prefix(lit.size());
    return true;
  }
  // Exactly `width` digits.
  std::optional<int> digits(std::size_t width) {
    // A failure consumes nothing. Signs and spaces are refused, so the result can't be negative,
    // and the widths of 2 and 4 used here keep it far from overflow.
    if (s_.size() < width) return std::nullopt;
    int v = 0;
    for (std::size_t i = 0; i < width; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(s_[i]))) return std::nullopt;
      v = v * 10 + (s_[i] - '0');
    }
    s_.remove_prefix(width);
    return v;
  }
  // Index of the three-letter name at the front, any case.
  template <std::size_t N>
  std::optional<int> name(const std::array<const char*, N>& names) {
    for (std::size_t i = 0; i < N; ++i)
      if (literal_any_case(names[i])) return static_cast<int>(i);
    return std::nullopt;
  }
  bool at_end() const { return s_.empty(); }
  char peek() const { return s_.empty() ? '\0' : s_.front(); }

private:
  // A view, not a copy: the text given to the constructor has to outlive the cursor.
  std::string_view s_;
};

// The month is checked before days_in_month is called with it. A leap second, written as 60, is
// refused.
bool valid(const engine::date_time& d) {
  return d.year >= 1 && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= engine::days_in_month(d.year, d.month) &&
         d.hour < 24 && d.minute < 60 && d.second < 60;
}

// "ddd, dd MMM yyyy HH:mm:ss" and the rest of the text after it.
std::optional<engine::date_time> read_fixdate(cursor& c) {
  const auto wd = c.name(day_names);
  if (!wd || !c.literal(", ")) return std::nullopt;
  engine::date_time d;
  const auto day = c.digits(2);
  if (!day || !c.literal(" ")) return std::nullopt;
  const auto month = c.name(month_names);
  if (!month || !c.literal(" ")) return std::nullopt;
  const auto year = c.digits(4);
  if (!year || !c.literal(" ")) return std::nullopt;
  const auto h = c.digits(2);
  if (!h || !c.literal(":")) return std::nullopt;
  const auto mi = c.digits(2);
  if (!mi || !c.literal(":")) return std::nullopt;
  const auto se = c.digits(2);
  if (!se) return std::nullopt;
  // name counts from 0 and date_time months from 1: "Mar" is index 2, month 3.
  d = {*year, *month + 1, *day, *h, *mi, *se};
  // valid comes first so weekday gets a real date; a day name that doesn't fit the date rejects
  // the whole text.
  if (!valid(d) || engine::weekday(d.year, d.month, d.day) != *wd) return std::nullopt;
  return d;
}

// "+hh", "+hhmm" or "+hh:mm" in seconds east of UTC.
std::optional<std::int64_t> read_offset(cursor& c) {
  const char sign = c.peek();
  if (sign != '+' && sign != '-') return std::nullopt;
  c.literal(std::string_view(&sign, 1));
  const auto h = c.digits(2);
  if (!h || *h > 14) return std::nullopt;
  int m = 0;
  if (!c.at_end()) {
    // The result is ignored, which makes the colon optional.
    c.literal(":");
    const auto mm = c.digits(2);
    if (!mm || *mm > 59) return std::nullopt;
    m = *mm;
  }
  // "+0530" gives 5 * 3600 + 30 * 60 = 19800.
  const std::int64_t s = *h * 3600 + m * 60;
  return sign == '-' ? -s : s;
}

std::optional<std::int64_t> parse_gmt(std::string_view text) {
  cursor c(text);
  auto d = read_fixdate(c);
  if (!d || !c.literal(" ") || !c.literal_any_case("GMT") || !c.at_end()) return std::nullopt;
  return engine::seconds_from_civil(*d);
}

std::optional<std::int64_t> parse_zoned(std::string_view text) {
  cursor c(text);
  auto d = read_fixdate(c);
  if (!d || !c.literal(" ")) return std::nullopt;
  const auto off = read_offset(c);
  if (!off || !c.at_end()) return std::nullopt;
  // The offset is east of UTC, so it is subtracted: 08:00 at +02:00 is 06:00 UTC.
  return engine::seconds_from_civil(*d) - *off;
}

// Without a known format: an ISO date, optionally with a time, taken as local.
std::optional<engine::date_time> parse_general(std::string_view text) {
  cursor c(text);
  const auto y = c.digits(4);
  if (!y || !c.literal("-")) return std::nullopt;
  const auto mo = c.digits(2);
  if (!mo || !c.literal("-")) return std::nullopt;
  const auto da = c.digits(2);
  if (!da) return std::nullopt;
  // A date alone means midnight. Unlike in the two parsers above, the result isn't shifted by a
  // zone.
  engine::date_time d{*y, *mo, *da, 0, 0, 0};
  if (!c.at_end()) {
    if (!c.literal("T") && !c.literal(" ")) return std::nullopt;
    const auto h = c.digits(2);
    if (!h || !c.literal(":")) return std::nullopt;
    const auto mi = c.digits(2);
    if (!mi || !c.literal(":")) return std::nullopt;
    const auto se = c.digits(2);
    if (!se || !c.at_end()) return std::nullopt;
    d.hour = *h;
    d.minute = *mi;
    d.second = *se;
  }
  if (!valid(d)) return std::nullopt;
  return d;
}

std::string upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

void remove_all(std::string& s, const std::string& what) {
  for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
}

engine::date_time local_or_min(std::optional<std::int64_t> utc) {
  if (!utc) return engine::min_date;
  const engine::date_time local = engine::utc_to_local(*utc);
  // The shift to local time could leave the range that valid accepts, such as falling before year
  // 1, so the result is checked again.
  return valid(local) ? local : engine::min_date;
}

bool wait_done(const engine::web_request* r) { return r->done(); }

}  // namespace

engine::date_time steam_jiaoben::FormattingGMT(std::string gmt) {
  if (gmt.size() > longest_date_text) return engine::min_date;
  enum class format { none, zoned, gmt_literal } f = format::none;
  // Handles endings such as "GMT+0200": with GMT removed, "08:00:00 GMT+0200" becomes "08:00:00
  // +0200", which parse_zoned reads.
  if (gmt.find("+0") != std::string::npos) {
    remove_all(gmt, "GMT");
    f = format::zoned;
  }
  // Runs on the stripped text, so a zoned header keeps its format unless a GMT in other letter
  // case is left.
  if (upper(gmt).find("GMT") != std::string::npos) f = format::gmt_literal;
  switch (f) {
    case format::gmt_literal: return local_or_min(parse_gmt(gmt));
    case format::zoned: return local_or_min(parse_zoned(gmt));
    case format::none: break;
  }
  return parse_general(gmt).value_or(engine::min_date);
}

// Asks both addresses in turn until one gives a DATE header, preferring the first, with no limit
// on rounds. After a wait the handle is tested before the component is used again, because it may
// be destroyed while the routine is suspended. The addresses are taken by value, so they live in
// the coroutine frame.
engine::routine steam_jiaoben::IEGetHTTP_Time(engine::ref<steam_jiaoben> self, std::string url, std::string url2) {
  std::string found;
  while (found.empty()) {
    if (!self) co_return;
    engine::web_client& web = engine::web_client_of(self->world());
    std::unique_ptr<engine::web_request> r1 = web.get(url);
    std::unique_ptr<engine::web_request> r2 = web.get(url2);
    r1->send();
    // The raw pointer stays good during the wait, because r1 lives in the coroutine frame.
    const auto first_done = [p = r1.get()] { return wait_done(p); };
    co_await engine::wait_until{first_done};
    if (!self) co_return;
    r2->send();
    const auto second_done = [p = r2.get()] { return wait_done(p); };
    co_await engine::wait_until{second_done};
    if (!self) co_return;

    const auto date_of = [](const engine::web_request& r) { return r.header("DATE").value_or(std::string()); };
    if (r1->error().empty()) {
      found = date_of(*r1);
      if (!found.empty()) break;
      engine::log_info("DATE is null");
      co_await engine::wait_realtime{0.2f};
      if (!self) co_return;
    }
    if (r2->error().empty()) {
      found = date_of(*r2);
      if (!found.empty()) break;
      engine::log_info("DATE is null");
      // The loop's first line tests self again, so no test is needed after these pauses; they also
      // keep failing requests from spinning.
      co_await engine::wait_realtime{0.2f};
      co_await engine::wait_realtime{0.2f};
    } else {
      co_await engine::wait_realtime{0.2f};
    }
  }
  steam_jiaoben* s = self.get();
  if (!s) co_return;
  // A header that is present but unreadable isn't retried: it becomes the minimum date, stored as
  // 1 * 10000 + 1 * 100 + 1 = 10101.
  s->fuwuqi_shijian_steam = FormattingGMT(found);
  const engine::date_time& d = s->fuwuqi_shijian_steam;
  s->fuwuqi_shijian = d.year * 10000 + d.month * 100 + d.day;
  s->chushihua_wancheng_zhixing();
}
