/*
 * Writes the settings record and the run record as JSON text and reads them back, using one field
 * list per record for both directions. A read works on a copy of the caller's record: the keys are
 * checked first, then the known fields are filled in, then out-of-range values are repaired and
 * logged. Only after that does the copy replace the caller's record, so a refused text changes
 * nothing.
 */
#include "core/cundang.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/shuzhi.hpp"
#include "core/unit_rows.hpp"
#include "engine/json_record.hpp"
#include "engine/log.hpp"

namespace {

const engine::json_record<shezhi_cundang>& settings_format() {
  // Built once, on the first call, then shared by every read and write. The strings are the keys
  // in stored files: after renaming one, an existing file holds an unknown key, which is refused
  // whole or ignored depending on key_bound. A new member is neither saved nor loaded until it is
  // listed here.
  static const auto f = engine::json_record<shezhi_cundang>()
                            .field("guanka_int", &shezhi_cundang::guanka_int)
                            .field("cundang_guanka", &shezhi_cundang::cundang_guanka)
                            .field("yuyan_int", &shezhi_cundang::yuyan_int)
                            .field("fuhuo_cishu", &shezhi_cundang::fuhuo_cishu)
                            .field("yinyue", &shezhi_cundang::yinyue)
                            .field("yinxiao", &shezhi_cundang::yinxiao)
                            .field("jinengshu", &shezhi_cundang::jinengshu)
                            .field("jinengshu_fenshu", &shezhi_cundang::jinengshu_fenshu)
                            .field("zuanshi", &shezhi_cundang::zuanshi)
                            .field("jinbi_shuliang", &shezhi_cundang::jinbi_shuliang)
                            .field("juese_leixing", &shezhi_cundang::juese_leixing)
                            .field("fanyi_leixing", &shezhi_cundang::fanyi_leixing)
                            .field("riqi", &shezhi_cundang::riqi)
                            .field("shezhi_zidong", &shezhi_cundang::shezhi_zidong)
                            .field("diyici_yoxi", &shezhi_cundang::diyici_yoxi)
                            .field("juese_str", &shezhi_cundang::juese_str);
  return f;
}

const engine::json_record<cundang>& run_format() {
  // No key here also appears in the settings list. That is what lets has_the_shape_of tell the two
  // records apart, so a new field needs a name the other record does not use.
  static const auto f = engine::json_record<cundang>()
                            .field("rouge_ins", &cundang::rouge_ins)
                            .field("guai_rouge_fanzishuju", &cundang::guai_rouge_fanzishuju)
                            .field("npc_rouge_fangzishuju", &cundang::npc_rouge_fangzishuju)
                            .field("tubian_ins", &cundang::tubian_ins)
                            .field("shengyu_shengming", &cundang::shengyu_shengming)
                            .field("xinzhao_shu", &cundang::xinzhao_shu)
                            .field("ziyou_shu", &cundang::ziyou_shu)
                            .field("fantan_shu", &cundang::fantan_shu)
                            .field("xuanyun_shu", &cundang::xuanyun_shu)
                            .field("fanwei_shu", &cundang::fanwei_shu)
                            .field("jitui_shu", &cundang::jitui_shu)
                            .field("zhiliao_shu", &cundang::zhiliao_shu)
                            .field("shiting_shu", &cundang::shiting_shu)
                            .field("huzhao_shu", &cundang::huzhao_shu)
                            .field("tuoqiao_shu", &cundang::tuoqiao_shu)
                            .field("dangqian_shengmingzhi", &cundang::dangqian_shengmingzhi);
  return f;
}

void clamp_int(int& v, int lo, int hi, const char* key, const std::string& what) {
  // std::clamp requires lo <= hi. A level of 20 with the range 1 to 16 becomes 16, and a value
  // already in range returns below without a log line.
  int c = std::clamp(v, lo, hi);
  if (c == v) return;
  engine::log_warn(what + ": " + key + " " + std::to_string(v) + " is out of range, set to " + std::to_string(c));
  v = c;
}

void clamp_volume(float& v, const char* key, const std::string& what) {
  float c = std::clamp(v, 0.0f, 1.0f);
  if (c == v) return;
  engine::log_warn(what + ": " + key + " " + float_text(v) + " is out of range, set to " + float_text(c));
  v = c;
}

// "slot#flag" with this slot's number and a plain non-negative flag.
bool well_formed_slot(const std::string& entry, int slot) {
  // The '#' belongs to the prefix, so slot 1 does not accept an entry such as "12#0".
  std::string prefix = std::to_string(slot) + "#";
  if (entry.rfind(prefix, 0) != 0) return false;
  int flag = 0;
  return try_parse_int(std::string_view(entry).substr(prefix.size()), flag) && flag >= 0;
}

// A record of the other kind, or of no kind of ours, under this key: refused
// whole rather than read as "no keys present". A file whose key is sealed
// with it cannot be another key's file, so there an unknown key is a newer
// build's field or a hand edit: it is logged and the known fields are read.
template <class R>
bool has_the_shape_of(const engine::json_record<R>& format, std::string_view text, bool key_bound,
                      const std::string& what) {
  // Parsed here only to look at the keys; the values are read later from the same text by the
  // format. An object without keys passes, as there is nothing foreign in it.
  nlohmann::json o = engine::json_detail::parse_object(text);
  if (o.is_discarded()) return false;
  constexpr int most_named = 5;
  int unknown = 0;
  for (const auto& item : o.items()) {
    if (format.has_field(item.key())) continue;
    const std::string key = "\"" + log_excerpt(item.key()) + "\"";
    // Without a bound key the first unknown name settles it, and the remaining keys are not looked
    // at.
    if (!key_bound) {
      engine::log_warn(what + ": holds " + key + ", which is no key of this record");
      return false;
    }
    // The count goes on past the limit while the naming stops: eight unknown keys give five lines
    // here and one line below saying 3 more.
    if (++unknown <= most_named) engine::log_warn(what + ": holds " + key + ", which is no key of this record; ignored");
  }
  if (unknown > most_named)
    engine::log_warn(what + ": " + std::to_string(unknown - most_named) + " more keys of no field ignored");
  return true;
}

}  // namespace

// Slot 2 gives "2#1" and slot 3 gives "3#0". The text must satisfy well_formed_slot, since the
// repair of a bad entry writes this value.
std::string juese_str_moren(int slot) { return std::to_string(slot) + "#" + (slot <= 2 ? "1" : "0"); }

void shezhi_cundang_jiancha(shezhi_cundang& r, const std::string& what) {
  clamp_int(r.guanka_int, 1, 16, "guanka_int", what);
  clamp_int(r.cundang_guanka, 1, 16, "cundang_guanka", what);
  clamp_int(r.juese_leixing, unit_rows::hero_first, unit_rows::hero_last, "juese_leixing", what);
  clamp_volume(r.yinyue, "yinyue", what);
  clamp_volume(r.yinxiao, "yinxiao", what);
  // a negative balance would refuse every later payout, which adds through
  // the same spend check
  constexpr int most = std::numeric_limits<int>::max();
  // With the largest int as upper bound only the lower one can act, so this turns negatives into 0
  // and leaves other values alone.
  clamp_int(r.jinengshu_fenshu, 0, most, "jinengshu_fenshu", what);
  clamp_int(r.zuanshi, 0, most, "zuanshi", what);
  clamp_int(r.jinbi_shuliang, 0, most, "jinbi_shuliang", what);
  constexpr int slots = unit_rows::hero_count;
  if (r.juese_str.size() != slots) {
    engine::log_warn(what + ": juese_str holds " + std::to_string(r.juese_str.size()) + " hero slots, not " +
                     std::to_string(slots));
    // Runs before the loop, which indexes every slot. Surplus entries are cut off; missing ones
    // are added as empty strings, which fail the check below and receive their default. A new
    // record, whose list is empty, is filled the same way.
    r.juese_str.resize(slots);
  }
  for (int i = 0; i < slots; ++i) {
    std::string& e = r.juese_str[static_cast<std::size_t>(i)];
    if (well_formed_slot(e, i)) continue;
    engine::log_warn(what + ": hero slot " + std::to_string(i) + " entry \"" + log_excerpt(e) + "\" is malformed, reset");
    e = juese_str_moren(i);
  }
}

void cundang_jiancha(cundang& r, const std::string& what) {
  constexpr int most = std::numeric_limits<int>::max();
  clamp_int(r.shengyu_shengming, 0, most, "shengyu_shengming", what);
  // Pairs each key with a pointer to its member, so one call serves all the counters. The first
  // entry spells out std::pair to fix the element type for the bare braces after it. A counter
  // added to the record needs an entry here as well as in run_format.
  for (auto [key, counter] : {std::pair{"xinzhao_shu", &cundang::xinzhao_shu}, {"ziyou_shu", &cundang::ziyou_shu},
                              {"fantan_shu", &cundang::fantan_shu}, {"xuanyun_shu", &cundang::xuanyun_shu},
                              {"fanwei_shu", &cundang::fanwei_shu}, {"jitui_shu", &cundang::jitui_shu},
                              {"zhiliao_shu", &cundang::zhiliao_shu}, {"shiting_shu", &cundang::shiting_shu},
                              {"huzhao_shu", &cundang::huzhao_shu}, {"tuoqiao_shu", &cundang::tuoqiao_shu}})
    clamp_int(r.*counter, 0, most, key, what);
  float& hp = r.dangqian_shengmingzhi;
  // Written as a negated comparison because NaN compares false with everything and so lands in the
  // repair; isfinite adds positive infinity.
  if (!(hp > 0.0f) || !std::isfinite(hp)) {
    // Taken from a newly built record, so the default, 2000, is stated only in the struct.
    const float fresh = cundang{}.dangqian_shengmingzhi;
    engine::log_warn(what + ": dangqian_shengmingzhi " + float_text(hp) + " is out of range, set to " + float_text(fresh));
    hp = fresh;
  }
}

// Values are written as they stand; the range repairs run on the reading side.
std::string cundang_json(const shezhi_cundang& r) { return settings_format().write(r); }
std::string cundang_json(const cundang& r) { return run_format().write(r); }

bool cundang_json_duqu(std::string_view text, shezhi_cundang& r, const std::string& what, bool key_bound) {
  // Starts from the caller's values, so a key absent from the text keeps what the record already
  // held.
  shezhi_cundang next = r;
  if (!has_the_shape_of(settings_format(), text, key_bound, what)) return false;
  if (!settings_format().read(text, next, what)) return false;
  // Checks the whole copy, so a bad value that came from the caller's record is repaired too, not
  // just those in the text.
  shezhi_cundang_jiancha(next, what);
  r = std::move(next);
  return true;
}

// Same order of steps as for the settings. A settings text passed here with key_bound false is
// refused at its first key, so key_bound may be true only where the file cannot belong to another
// record.
bool cundang_json_duqu(std::string_view text, cundang& r, const std::string& what, bool key_bound) {
  cundang next = r;
  if (!has_the_shape_of(run_format(), text, key_bound, what)) return false;
  if (!run_format().read(text, next, what)) return false;
  cundang_jiancha(next, what);
  r = std::move(next);
  return true;
}
