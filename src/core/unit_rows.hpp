// Where each kind of unit sits in the unit table (00_guai_shuxing.tsv), in one
// place: the content's templates, the level's monster pool and its boss all
// read these, and data/src/make_tables.py writes the table from the same
// numbers (scripts/check_unit_rows holds the two equal).
//
// Rows 9-16 are the heroes. Rows 50-145 are the monsters: four chapters of 24
// rows, each chapter three tiers (common, uncommon, rare) of the same eight
// kinds in the same order. Rows 146-149 are the chapter bosses, one a chapter.
//
// Adding a monster kind: raise kinds_per_tier here and KINDS_PER_TIER in
// make_tables.py, add the kind to MONSTER_KINDS there (its table cells) and to
// the kinds of make_monsters in src/content/units.cpp (body and weapons), and
// give it a clip set in src/content/donghua.cpp. The monster rows then reach
// past row 145, so the bosses move up (boss_first here and BOSS_FIRST there,
// plus the tests that name boss rows); rerun make_tables.py. The building
// table names first-chapter monster rows too (its column 5). The four
// monster-order tables (08-11_guaipaixu) are regenerated with the rest; they
// are loaded at start-up but nothing in play reads them: the level's monsters
// come from changjing_kaishi::guai_chi alone.
//
// Adding a hero: hero_count heroes fill rows hero_first.. and hero slots 0..
// (slot = row - hero_first). Raise hero_count here and HERO_COUNT in
// make_tables.py (the rows must stay below monster_first), add the hero to
// HEROES there (stats, own skill row, combo steps; hero_row writes its cells)
// and rerun make_tables.py; add it to the heroes of make_heroes in
// src/content/units.cpp (weapons, ranged or not); it takes the shared "hero"
// clip set of src/content/donghua.cpp. The settings keep one unlock entry
// "slot#flag" per hero (juese_str): a new start writes them
// (jingtougenzong::chushihua) and shezhi_cundang_jiancha pads an older save
// with locked ones. The hero page gives each hero a portrait slot from 24 on
// (src/content/jiemian.cpp); the slots after the eighth hold the weapon
// cards, so a ninth hero moves those. Its price goes in
// jiemian_kongzhi::juese_tiaojian, or its level unlock in
// jiemian_kongzhi::guanka_xiayiguan. scripts/soak and the hero runs of
// tests/CMakeLists.txt read hero_first and hero_count from this file.
#pragma once
#include <cstddef>

namespace unit_rows {

inline constexpr int hero_first = 9;
inline constexpr int hero_count = 8;
inline constexpr int hero_last = hero_first + hero_count - 1;

inline constexpr int monster_first = 50;
inline constexpr int kinds_per_tier = 8;
inline constexpr int tiers_per_chapter = 3;
inline constexpr int rows_per_chapter = kinds_per_tier * tiers_per_chapter;
inline constexpr int chapters = 4;
inline constexpr int monster_last = monster_first + chapters * rows_per_chapter - 1;

inline constexpr int boss_first = 146;
inline constexpr int boss_last = boss_first + chapters - 1;

static_assert(monster_last < boss_first, "the monster rows run into the boss rows: move the bosses up");

// The last column a unit row must reach (the size addition): the set-up takes
// no shorter row.
inline constexpr std::size_t last_column = 72;

// The row of a kind (0-7) of a tier (0-2) of a chapter (0-3).
constexpr int monster_row(int chapter, int tier, int kind) {
  return monster_first + chapter * rows_per_chapter + tier * kinds_per_tier + kind;
}
// The boss row of a chapter (0-3).
constexpr int boss_row(int chapter) { return boss_first + chapter; }

}  // namespace unit_rows
