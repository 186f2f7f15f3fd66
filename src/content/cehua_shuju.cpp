/*
 * Sorts animation clips into the lists of unit templates by the words in their names, and builds
 * tab-separated test sheets as text, which easy_save writes as .csv files under the world's
 * persistent folder. Both sorting passes and the name sheet work on what units() returns. Each
 * pass empties a template's lists before filling them, so passes replace each other's results
 * rather than add up. The name sheet reads the projectile list, so clips have to be sorted before
 * it is built. The other sheets depend only on the table in slot 0 or on built-in numbers.
 */
#include "content/cehua_shuju.hpp"

#include <array>
#include <charconv>
#include <optional>
#include <system_error>

#include "core/shuzhi.hpp"
#include "engine/log.hpp"
#include "engine/save_store.hpp"
#include "engine/world.hpp"

namespace {

// Case matters: "idle" and "Idle" are different words to the sorting below.
bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// Pointers to the unit's own lists, so clearing through them changes the unit. A list missing here
// would keep its clips from one pass to the next.
std::array<clip_list*, 13> all_lists(guaishuxing& u) {
  return {&u.donghua_cast,   &u.donghua_die,         &u.donghua_idle,        &u.donghua_attack,
          &u.donghua_projectile, &u.donghua_run,     &u.donghua_spawn,       &u.donghua_damage,
          &u.donghua_walk,   &u.donghua_zalei,       &u.donghua_attack_zuo,  &u.donghua_attack_you,
          &u.donghua_attack_pounce};
}

void empty_lists(guaishuxing& u) {
  for (clip_list* l : all_lists(u)) l->clear();
}

void add(clip_list& l, const engine::clip_ptr& c) { l.push_back(engine::clip_transition{c}); }

// A cell's decimal value as the tables hold it (a 32-bit float), or none
// when the text is not a number.
std::optional<float> decimal_of(const std::string& s) {
  float v = 0.0f;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up: "1.5x", " 1", "+1" and an empty cell give none, and so does a
  // value out of float range.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Text that is not a number counts as 0.
float decimal(const std::string& s) { return decimal_of(s).value_or(0.0f); }

// Shortest text that reads back as the same float, so 0.1 * 3 prints "0.3".
std::string decimal_text(float v) {
  // The shortest form of a float takes at most about 15 characters, so the conversion cannot run
  // out of room. The text has no terminating zero; its length comes from r.ptr.
  std::array<char, 32> buf;
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return std::string(buf.data(), r.ptr);
}

constexpr const char* line_end = "\r\n";

}  // namespace

// Skipped templates leave no gap, so a position in the result need not be the position in `game`.
// The pointers are borrowed from the templates.
std::vector<guaishuxing*> cehua_shuju::units() {
  std::vector<guaishuxing*> out;
  for (const auto& g : game) {
    engine::game_object* o = g.get();
    guaishuxing* u = o ? o->get_component<guaishuxing>() : nullptr;
    if (u)
      out.push_back(u);
    else
      engine::log_warn(std::string("designer tools: a template ") + (o ? "'" + o->name + "' " : "") +
                       "has no unit; skipped");
  }
  return out;
}

void cehua_shuju::donghua_fenpei() {
  gongji_lie.clear();
  gongji_shijian.clear();
  for (guaishuxing* u : units()) {
    const std::string& name = u->object().name;
    empty_lists(*u);
    std::vector<engine::clip_ptr> attacks;
    std::vector<engine::clip_ptr> own;
    for (const engine::clip_ptr& c : donghua_) {
      // The part before '@' must equal the template's name exactly, so "wolf2@Run" does not go to
      // "wolf". A clip without '@' is compared by its whole name.
      if (!c || c->name.substr(0, c->name.find('@')) != name) continue;
      own.push_back(c);
      const std::string& n = c->name;
      // Root-motion variants enter no list. They are already in `own`, so the fallback below has
      // to exclude them again.
      if (has(n, "W Root")) continue;
      if (has(n, "Cast Spell") || has(n, "Summon")) add(u->donghua_cast, c);
      if (has(n, "Die")) add(u->donghua_die, c);
      if (has(n, "idle")) add(u->donghua_idle, c);
      // Attack clips are only collected here for donghua_hanshu, not added to donghua_attack. The
      // tests around this one are independent, so a clip with both "Walk" and "Damage" in its name
      // lands in both lists.
      if (has(n, "Attack") && !has(n, "Cast Spell") && !has(n, "Summon") && !has(n, "Idle") && !has(n, "Once"))
        attacks.push_back(c);
      if (has(n, "Run")) add(u->donghua_run, c);
      if (has(n, "Spawn")) add(u->donghua_spawn, c);
      if (has(n, "Damage")) add(u->donghua_damage, c);
      if (has(n, "Walk")) add(u->donghua_walk, c);
    }
    // Without a "Run" clip the template runs with its "Forward" clips, and also walks with them if
    // it has no "Walk" clip. With none of these, both lists stay empty.
    if (u->donghua_run.empty()) {
      for (const engine::clip_ptr& c : own)
        if (has(c->name, "Forward") && !has(c->name, "W Root")) add(u->donghua_run, c);
      if (u->donghua_walk.empty()) u->donghua_walk = u->donghua_run;
    }
    // Keyed by name: of two templates with the same name, the later one's entries remain.
    gongji_lie[name] = attacks;
    gongji_shijian[name] = u->donghua_hanshu(attacks);
  }
}

void cehua_shuju::donghua_fenpei_wanjia() {
  for (guaishuxing* u : units()) {
    const std::string& name = u->object().name;
    empty_lists(*u);
    for (const engine::clip_ptr& c : wanjia_donghua) {
      // Looser than the monster pass: the name may stand anywhere in the clip's name, so one clip
      // can serve several templates.
      if (!c || !has(c->name, name.c_str())) continue;
      const std::string& n = c->name;
      if (has(n, "Attack")) add(u->donghua_attack, c);
      // Keeps the clip of lying dead out of the dying list.
      if (has(n, "Die") && !has(n, "Stay")) add(u->donghua_die, c);
      if (has(n, "Combo")) add(u->donghua_attack_pounce, c);
      if (has(n, "Dizzy")) add(u->donghua_cast, c);
      if (has(n, "GetHit01")) add(u->donghua_damage, c);
      if (has(n, "GetHit02")) add(u->donghua_damage, c);
      if (has(n, "GetUp")) add(u->donghua_spawn, c);
      if (has(n, "Idle_Battle")) add(u->donghua_idle, c);
      if (has(n, "Victory")) add(u->donghua_projectile, c);
      if (has(n, "Move")) add(u->donghua_run, c);
      if (has(n, "Dash")) add(u->donghua_walk, c);
    }
  }
}

// Building the text also renumbers the templates: guai_leixing counts up from 50 in the order of
// units(), so three units get 50, 51 and 52.
std::string cehua_shuju::mingcheng_biao() {
  struct pair_values {
    const char* word;
    const char* melee[2];
    const char* ranged[2];
  };
  static constexpr std::array<pair_values, 4> pairs{{{"xiao", {"6", "1.5"}, {"4", "1.8"}},
                                                     {"zhong", {"4.5", "1.8"}, {"3", "2.2"}},
                                                     {"da", {"3.75", "1.8"}, {"2.5", "2.2"}},
                                                     {"boss", {"6", "1.5"}, {"4", "1.8"}}}};
  std::string out;
  int leixing = 50;
  for (guaishuxing* u : units()) {
    const std::string& name = u->object().name;
    const bool ranged = !u->donghua_projectile.empty();
    u->guai_leixing = leixing++;
    // Each line carries its own template's pair (its first size word), so a
    // name with no size word or several cannot put later lines out of step.
    const pair_values* found = nullptr;
    // "First" means first in `pairs`, not in the name: "da_xiao" counts two words and takes the
    // values of "xiao".
    int words = 0;
    for (const pair_values& p : pairs)
      if (has(name, p.word)) {
        ++words;
        if (!found) found = &p;
      }
    if (words != 1)
      engine::log_warn("designer tools: '" + name + "' has " + std::to_string(words) +
                       " size words; listed " + (found ? "with the first" : "without values"));
    // Without a size word both values are empty, but the line keeps its three TABs.
    const char* a = found ? (ranged ? found->ranged[0] : found->melee[0]) : "";
    const char* b = found ? (ranged ? found->ranged[1] : found->melee[1]) : "";
    // Unlike the other sheets, the four values are only separated by TAB.
    out += name + "\t" + (ranged ? "1" : "0") + "\t" + a + "\t" + b + line_end;
  }
  return out;
}

void cehua_shuju::mingcheng() { easy_save("ceship", mingcheng_biao()); }

// Makes one line for each nonzero cell of row 0 and each factor from 1 to beishu_max - 1, with 0
// in the other columns. Row 0 of 0, 2, 5 with beishu_max 3 gives 0 2 0, 0 0 5, 0 4 0 and 0 0 10.
std::string cehua_shuju::zhixing_biao() {
  if (donghua_peibiao.empty()) {
    engine::log_error("designer tools: no table in slot 0");
    return {};
  }
  std::optional<std::string> text;
  // The asset reader goes first; the text held in the slot serves when there is no world or the
  // read fails.
  if (engine::world* w = engine::world::current()) text = w->assets().read_text(donghua_peibiao[0]);
  if (!text && donghua_peibiao[0].text) text = donghua_peibiao[0].text;
  if (!text) {
    engine::log_error("designer tools: the table in slot 0 cannot be read");
    return {};
  }
  // a table saved by a Windows editor starts with a byte-order mark, which
  // made cell 0 no number and dropped its column
  std::string_view body(*text);
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  table t;
  Gettext(std::string(body), t);
  if (t.rows.empty()) return {};
  const std::vector<std::string>& row0 = t.rows[0];
  std::vector<std::size_t> nonzero;
  constexpr int most_named = 10;
  int not_numbers = 0;
  for (std::size_t c = 0; c < row0.size(); ++c) {
    const std::string& cell = row0[c];
    // an empty cell is an empty column, as the trailing TAB of an export leaves
    if (!cell.empty() && !decimal_of(cell) && ++not_numbers <= most_named)
      engine::log_warn("designer tools: row 0 cell " + std::to_string(c) + " \"" + log_excerpt(cell) +
                       "\" is not a number; counted as 0");
    if (decimal(cell) != 0.0f) nonzero.push_back(c);
  }
  // The count runs on past the limit: with 14 bad cells, ten are named and this line reports 4
  // more.
  if (not_numbers > most_named)
    engine::log_warn("designer tools: " + std::to_string(not_numbers - most_named) +
                     " more cells of row 0 are not numbers; counted as 0");
  std::string out;
  for (int m = 1; m < beishu_max; ++m)
    for (std::size_t c : nonzero) {
      for (std::size_t col = 0; col < row0.size(); ++col)
        out += (col == c ? decimal_text(decimal(row0[c]) * static_cast<float>(m)) : std::string("0")) + "\t";
      out += line_end;
    }
  return out;
}

void cehua_shuju::zhixing() { easy_save("ceshi", zhixing_biao()); }

// Twelve lines, each with one cell of nine numbers and eight cells of 16 ids, all joined by '#'. A
// `t` outside 0 to 3 gives empty text.
std::string cehua_shuju::paixu_biao(int t) {
  struct sheet {
    int b, c, d, e;
    std::array<int, 9> cell0;
  };
  static constexpr std::array<sheet, 4> sheets{{{2, 4, 3, 7, {16, 0, 16, 0, 16, 16, 16, 16, 16}},
                                                {1, 6, 6, 3, {0, 16, 0, 16, 0, 16, 16, 16, 16}},
                                                {2, 6, 0, 8, {0, 0, 16, 0, 0, 16, 0, 16, 16}},
                                                {3, 11, 3, 0, {0, 0, 0, 16, 0, 0, 0, 16, 16}}}};
  if (t < 0 || t >= static_cast<int>(sheets.size())) return {};
  const sheet& s = sheets[static_cast<std::size_t>(t)];
  // Running ids of the four groups, carried from cell to cell and line to line, so the order of
  // the steps below decides every later id.
  int A = 1, B = 38, C = 55, D = 75;
  std::string out;
  for (int n = 0; n < 12; ++n) {
    if (n % 2 == 1) {
      C += 1;
      if (n <= 8) B += 1;
    }
    if (n == 10) C += 1;
    for (std::size_t i = 0; i < s.cell0.size(); ++i) out += (i ? "#" : "") + std::to_string(s.cell0[i]);
    out += "\t";
    for (int k = 1; k <= 8; ++k) {
      if (k >= 2) A += 1;
      if (k == 1 || k == 4 || k == 7) B += 1;
      if (k == 2 || k == 5 || k == 8) C += 1;
      if (k == 3 || k == 7) D += 1;
      // The first cell of every sheet has fixed sizes. In cells 2 and 6 the C and D shares go to
      // B, in 3 and 7 the D share goes to C: sheet 0 has 7 A and 9 B in cell 2, then 7 A, 6 C and
      // 3 B in cell 3.
      std::array<int, 4> sizes{};  // groups of A, C, B, D
      if (k == 1 && n == 0)
        sizes = {7, 4, 3, 2};
      else if (k == 1 || k == 4 || k == 5 || k == 8)
        sizes = {s.e, s.c, s.d, s.b};
      else if (k == 2 || k == 6)
        sizes = {s.e, 0, s.b + s.c + s.d, 0};
      else
        sizes = {s.e, s.b + s.c, s.d, 0};
      const std::array<int, 4> ids{A, C, B, D};
      std::vector<std::string> entries(16);
      std::size_t at = 0;
      // The bound on `at` matters for sheet 3, whose sizes add up to 17: the last id is dropped.
      for (std::size_t g = 0; g < 4; ++g)
        for (int r = 0; r < sizes[g] && at < entries.size(); ++r) entries[at++] = std::to_string(ids[g]);
      for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? "#" : "") + entries[i];
      out += "\t";
    }
    out += line_end;
    A -= 5;
    B -= 2;
    C -= 2;
    D -= 1;
    // Several corrections can meet on one line: after n = 3, A goes back by 3 instead of 5, and B
    // by 3 instead of 2.
    if (n % 2 == 1) A += 1;
    if (n % 6 == 3) A += 1;
    if (n % 5 == 4)
      C -= 1;
    else if (n % 5 == 3)
      B -= 1;
    if (n % 10 == 7) D -= 1;
  }
  return out;
}

void cehua_shuju::paixu() {
  for (int t = 0; t < 4; ++t) easy_save("ceshi2" + std::to_string(t), paixu_biao(t));
}

void cehua_shuju::Gettext(const std::string& file, table& juqing_strname) {
  juqing_strname.rows.clear();
  std::string clean;
  clean.reserve(file.size());
  for (char ch : file)
    if (ch != '\r') clean += ch;
  std::size_t start = 0;
  // With <=, text ending in a newline gives a last row of one empty cell, and empty text gives one
  // such row.
  while (start <= clean.size()) {
    const std::size_t end = std::min(clean.find('\n', start), clean.size());
    const std::string line = clean.substr(start, end - start);
    auto& row = juqing_strname.rows.emplace_back();
    std::size_t cs = 0;
    // A line with n TABs gives n + 1 cells, so a trailing TAB leaves an empty last cell.
    for (;;) {
      const std::size_t tab = line.find('\t', cs);
      row.push_back(line.substr(cs, tab == std::string::npos ? std::string::npos : tab - cs));
      if (tab == std::string::npos) break;
      cs = tab + 1;
    }
    start = end + 1;
  }
}

// The folder stays empty when there is no current world; easy_save takes that as having nowhere to
// write.
cehua_shuju::save_settings cehua_shuju::essetting() const {
  save_settings s;
  if (engine::world* w = engine::world::current()) s.folder = w->assets().persistent_data_path() / export_folder;
  return s;
}

bool cehua_shuju::easy_save(const std::string& name, const std::string& value) const {
  const save_settings s = essetting();
  // An empty folder would make the path relative and put the file in the working directory.
  if (s.folder.empty()) {
    engine::log_error("designer tools: no persistent folder to export " + name + " to");
    return false;
  }
  return engine::write_plain_file(s.folder / (name + ".csv"), value);
}
