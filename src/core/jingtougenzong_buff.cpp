// Skill records: building them from skill-table rows, copying, summing and
// grouping them, and handing a picked reward to the hero.
#include <algorithm>
#include <cmath>

#include "core/fangzi_shuju.hpp"
#include "core/jingtougenzong.hpp"
#include "core/shuzhi.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"

namespace {

// A negative count becomes 0 before the cast, which would otherwise wrap it to a huge size.
std::size_t column_count(int jiti_num) { return static_cast<std::size_t>(std::max(jiti_num, 0)); }
// Entry 0 carries the rebound codes, so there is always at least one.
std::size_t text_count(int jiti_str_num) { return static_cast<std::size_t>(std::max(jiti_str_num, 1)); }

// Each code brings its own "&" in front, so more codes can be appended to entry 0 one after
// another.
std::string rebound_text(float code) { return "&" + float_text(code); }

}  // namespace

std::shared_ptr<buff_shuju> jingtougenzong::buff_fuzhi_num(int num, glm::vec3 jiaodu) {
  const std::size_t width = column_count(jiti_num);
  if (num == 0) {
    // Row 0 is no effect; it still gets zero columns so a careless reader stays in bounds.
    auto none = std::make_shared<buff_shuju>();
    none->jiti = std::make_shared<std::vector<float>>(width, 0.0f);
    none->jiti_str.assign(text_count(jiti_str_num), "0");
    none->buff_time0 = none->buff_time1 = world().time();
    return none;
  }
  const text_table& table = jineng_shanghaishuxing_peibiao_str;
  // A negative number is mapped to table.size() instead of being cast, which would wrap it.
  const std::size_t row = num > 0 ? static_cast<std::size_t>(num) : table.size();
  const std::size_t cells = table.row_size(row);
  // The insert succeeds once for each number, so a short row is reported the first time it is
  // built and not again.
  if (cells < width && buff_rows_warned_.insert(num).second)
    engine::log_warn("skill row " + std::to_string(num) + " has " + std::to_string(cells) + " of " +
                     std::to_string(width) + " cells; the rest read as 0");
  auto jiti = std::make_shared<std::vector<float>>(width, 0.0f);
  // Stops at the shorter of the two: with a width of 5, a row of 8 cells is cut after column 4,
  // and a row of 3 leaves columns 3 and 4 at 0.
  const std::size_t last = std::min(width, cells);
  for (std::size_t c = jineng_lie::first_number; c < last; ++c) (*jiti)[c] = table.cell_float(row, c);
  return buff_fuzhi(std::move(jiti), jiaodu, num);
}

// The column vector is taken over, not cloned, so whoever else holds that pointer sees later
// writes to it. Texts and times are new for each record.
std::shared_ptr<buff_shuju> jingtougenzong::buff_fuzhi(std::shared_ptr<std::vector<float>> jiti, glm::vec3 jiaodu,
                                                      int zidan_num) {
  if (!jiti) {
    engine::log_warn("skill record " + std::to_string(zidan_num) + " built without columns; using zeros");
    jiti = std::make_shared<std::vector<float>>(column_count(jiti_num), 0.0f);
  }
  auto record = std::make_shared<buff_shuju>();
  record->jiti = std::move(jiti);
  record->jiti_str.assign(text_count(jiti_str_num), "0");
  // Needs the columns in place, as the code is read back from them.
  record->jiti_str[0] = "0" + rebound_text(record->lie(jineng_lie::rebound_code));
  record->jiaodu = jiaodu;
  record->zidan_num = zidan_num;
  record->buff_time0 = record->buff_time1 = world().time();
  return record;
}

// The copy shares its columns with the source. Its texts are rebuilt, so a summed record with
// several codes in entry 0 comes out with just the one from its rebound column.
std::shared_ptr<buff_shuju> jingtougenzong::buff_fuzhi(const buff_shuju& buffshuju) {
  return buff_fuzhi(buffshuju.jiti, buffshuju.jiaodu, buffshuju.zidan_num);
}

// Folds a list into one new record and leaves the members untouched. With zhanshi set no chance is
// rolled and each non-null member counts; without it, two calls on the same list can differ.
std::shared_ptr<buff_shuju> jingtougenzong::buff_shuju_xiangjia(const buff_shuju_list& shujus, bool zhanshi) {
  auto sum = std::make_shared<buff_shuju>();
  sum->jiti = std::make_shared<std::vector<float>>(column_count(jiti_num), 0.0f);
  sum->jiti_str.assign(text_count(jiti_str_num), "0");
  sum->set_lie(jineng_lie::chance, 100.0f);
  std::vector<float>& total = *sum->jiti;
  const auto excluded = [this](int c) {
    return std::find(jiti_paichu_.begin(), jiti_paichu_.end(), c) != jiti_paichu_.end();
  };
  for (const auto& member : shujus) {
    // Set ahead of the null check and the roll, so a list with entries gives 999 even if none of
    // them takes part; an empty list keeps the default number.
    sum->zidan_num = 999;
    if (!member) continue;
    // A draw below 100, so a 100 % member always takes part and 0 % never does.
    if (!zhanshi && !(member->lie(jineng_lie::chance) > static_cast<float>(engine::global_random().range(0, 100))))
      continue;
    for (int c = jineng_lie::first_number; c < static_cast<int>(total.size()); ++c) {
      const float v = member->lie(c);
      float& t = total[static_cast<std::size_t>(c)];
      // Columns in jiti_paichu_ are left out of the plain addition, but the two special cases
      // below still run for them.
      if (!excluded(c)) t += v;
      // The column can hold just one number, so the separate codes of the members are kept in the
      // text.
      if (c == jineng_lie::rebound_code) sum->jiti_str[0] += rebound_text(v);
      // If radius is in jiti_paichu_, t still holds the earlier total here, so radii 3 and 4
      // combine to 5, not 7.
      if (c == jineng_lie::radius) t = std::sqrt(v * v + t * t);
    }
  }
  // These must be cleared after the loop, which may have added to them. They pick a case rather
  // than measure an amount: categories 4 and 5 would add up to 9, a different category.
  sum->set_lie(jineng_lie::trigger_target, 0.0f);
  sum->set_lie(jineng_lie::card_picture, 0.0f);
  sum->set_lie(jineng_lie::reward_category, 0.0f);
  return sum;
}

// The returned list is new but points to the same records; the input list does not grow. A null
// jia gives a plain copy.
buff_shuju_list jingtougenzong::buffshuju_qun(const buff_shuju_list& shuju, std::shared_ptr<buff_shuju> jia) {
  buff_shuju_list out = shuju;
  if (jia)
    out.push_back(std::move(jia));
  else
    engine::log_warn("buffshuju_qun: no record to add");
  return out;
}

// Keeps order and duplicates, and id 0 yields an empty record rather than a gap, so entry i always
// belongs to qunti[i].
buff_shuju_list jingtougenzong::buff_shuju_qunti(const std::vector<int>& qunti) {
  buff_shuju_list out;
  out.reserve(qunti.size());
  for (int id : qunti) out.push_back(buff_fuzhi_num(id, glm::vec3(0.0f)));
  return out;
}

void jingtougenzong::rouge_shuxing_fuzhi(int num) {
  guaishuxing* hero = player.get();
  if (!hero) return;
  if (num <= 0) {
    // A reward always names a row; row 0 would land in slot 5 as an empty effect.
    engine::log_warn("reward row " + std::to_string(num) + " is no effect; nothing given");
    return;
  }
  auto record = buff_fuzhi_num(num, glm::vec3(0.0f));
  const float category = record->lie(jineng_lie::reward_category);
  const int slot = reward_slot(category);
  // A negative slot means the reward is dropped without a warning. This has to come before the
  // cast to an unsigned index below.
  if (slot < 0) return;
  if (slot >= static_cast<int>(hero->buff_Shujus.size())) {
    engine::log_warn("reward row " + std::to_string(num) + ": the hero has no trigger slot " + std::to_string(slot));
    return;
  }
  hero->buff_Shujus[static_cast<std::size_t>(slot)].push_back(record);
  // Category 9 also starts at once, through the overload that neither rolls the chance nor copies,
  // so the slot and the running effect share one record.
  if (category == 9.0f) buff_shuxing_fuzhi(&hero->object(), record, glm::vec3(0.0f));
}

// Duplicates are kept: adding {1, 2} to {2} gives {2, 1, 2}. The changed list itself is returned,
// not a copy.
std::vector<int>& jingtougenzong::jineng_diejia(const std::vector<int>& jinenglist, std::vector<int>& jinenglistdiejia) {
  const std::vector<int> ids = jinenglist;  // the two may be one list
  jinenglistdiejia.insert(jinenglistdiejia.end(), ids.begin(), ids.end());
  return jinenglistdiejia;
}

// Each entry removes one match, the first found: taking {2} from {2, 2, 5} leaves {2, 5}. Ids that
// are not in the list are ignored.
std::vector<int>& jingtougenzong::jineng_quchu(const std::vector<int>& jinenglist, std::vector<int>& jinenglistdiejia) {
  // Copied because both arguments may be the same list, and erasing would then invalidate the
  // iterators of the loop.
  const std::vector<int> ids = jinenglist;
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    auto found = std::find(jinenglistdiejia.begin(), jinenglistdiejia.end(), *it);
    if (found != jinenglistdiejia.end()) jinenglistdiejia.erase(found);
  }
  return jinenglistdiejia;
}

// The argument is not read; each call returns a new group, never null.
std::shared_ptr<buff_fuzhi_fenpei_qun> jingtougenzong::buff_fuzhi_fenpei(const std::vector<engine::ref<beibao_gezi>>&) {
  return std::make_shared<buff_fuzhi_fenpei_qun>();
}

std::shared_ptr<buff_fuzhi_fenpei_qun> jingtougenzong::buff_fuzhi_fenpei(const std::shared_ptr<beibaoshuju>&) {
  return std::make_shared<buff_fuzhi_fenpei_qun>();
}

std::shared_ptr<buff_fuzhi_fenpei_qun> jingtougenzong::guai_fangzi_chufa(const std::vector<std::shared_ptr<beibaoshuju>>&) {
  return std::make_shared<buff_fuzhi_fenpei_qun>();
}

// Groups are never filled, so this is always the record a building starts from.
std::shared_ptr<fangzi_shuju> jingtougenzong::guai_jineng_chufa(const std::shared_ptr<buff_fuzhi_fenpei_qun>&) {
  return std::make_shared<fangzi_shuju>();
}
