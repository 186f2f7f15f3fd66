// The designer tools: clip sorting, monster numbering and the exported sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "content/cehua_shuju.hpp"
#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "fixture.hpp"

namespace {

// Keeps the order and any repeats, so comparing with an expected list also checks the order of
// sorting and that no clip came in twice.
std::vector<std::string> names(const clip_list& l) {
  std::vector<std::string> out;
  for (const auto& t : l) out.push_back(t.source->name);
  return out;
}

// Lines split at CRLF, cells at TAB. In most sheets each cell ends with a TAB;
// "ceship" only separates its values, so its lines end without one.
std::vector<std::vector<std::string>> cells(const std::string& sheet, bool tab_after_each = true) {
  std::vector<std::vector<std::string>> out;
  std::size_t start = 0;
  while (start < sheet.size()) {
    // A last line without CRLF is reported as a failure and left out of the result. The rows
    // before it are still returned, so the caller's own checks can run on them.
    const std::size_t end = sheet.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CRLF";
      break;
    }
    const std::string line = sheet.substr(start, end - start);
    std::vector<std::string> row;
    // The piece after the last TAB is pushed as well: "a<TAB>b<TAB>" gives "a", "b" and "". In
    // sheets that end each cell with a TAB that extra piece is no cell, and it is popped below.
    for (std::size_t cs = 0;;) {
      const std::size_t tab = line.find('\t', cs);
      row.push_back(line.substr(cs, tab == std::string::npos ? std::string::npos : tab - cs));
      if (tab == std::string::npos) break;
      cs = tab + 1;
    }
    if (tab_after_each) {
      // EXPECT, not ASSERT: gtest's ASSERT macros return without a value, so they do not compile
      // in a function that returns one.
      EXPECT_TRUE(!line.empty() && line.back() == '\t') << "every cell is followed by TAB: " << line;
      row.pop_back();
    }
    out.push_back(row);
    start = end + 2;
  }
  return out;
}

// Splits a cell at '#' and keeps empty entries, so positions and counts hold: "1##2" gives "1", ""
// and "2". An empty cell gives no entries at all.
std::vector<std::string> entries(const std::string& cell) {
  std::vector<std::string> out;
  std::stringstream s(cell);
  for (std::string e; std::getline(s, e, '#');) out.push_back(e);
  // getline yields nothing after a trailing '#', so the last empty entry is added by hand. Without
  // it "16#" would count as one entry, not two.
  if (!cell.empty() && cell.back() == '#') out.push_back("");
  return out;
}

// Sizes of the runs of equal non-empty entries, in order.
std::vector<int> groups(const std::string& cell) {
  std::vector<int> out;
  std::string last;
  for (const std::string& e : entries(cell)) {
    // An empty entry neither counts nor ends a run, as last is left alone: "1#1##1#2" gives 3 and
    // 1. Tests that need all 16 places filled have to check that apart from the group sizes.
    if (e.empty()) continue;
    if (out.empty() || e != last) out.push_back(0);
    ++out.back();
    last = e;
  }
  return out;
}

// Tests the tool component inside the process, in a world of its own. The tool sees the templates
// listed in its game member, so a test first adds units, then fills the tool's clip or table
// members, then calls the tool method and reads the results from the units or the returned sheet.
class DesignerTools : public ::testing::Test, public testing_support::world_fixture {
protected:
  DesignerTools() { tools = &w().create_template("cehua").add_component<cehua_shuju>(); }
  // Makes a template with a unit component and adds it to the tool's list. The order of these
  // calls is the order of the sheet's rows and of the numbers the units are given.
  guaishuxing& unit(const std::string& name) {
    auto& o = w().create_template(name);
    tools->game.emplace_back(&o);
    return o.add_component<guaishuxing>();
  }
  static engine::clip_ptr clip(const std::string& name) { return engine::make_clip(name, 1.0f); }
  cehua_shuju* tools = nullptr;
};

TEST_F(DesignerTools, MonsterClipsGoToTheListsTheirWordsName) {
  guaishuxing& orc = unit("orc");
  // Put in before the sort, so that the check on the die list can tell a list that was emptied and
  // refilled from one that was only added to.
  orc.donghua_die.push_back({clip("old")});
  // The names are chosen to sit close to the rules: "orcs@Attack" shares its first letters with
  // the unit but is another name, "Idle" differs from "idle" only in case, and the "W Root" clips
  // hold a keyword that must not count for them.
  tools->donghua_ = {clip("orc@Attack Projectile"), clip("orc@Cast Spell Attack"), clip("orc@W Root Attack"),
                     clip("orcs@Attack"),           clip("orc@Die"),               clip("orc@idle"),
                     clip("orc@Idle Attack"),        clip("orc@Summon"),            clip("orc@Step Forward"),
                     clip("orc@W Root Forward"),     clip("orc@Damage Spawn")};
  tools->donghua_fenpei();
  // Compares the clip pointers, so the list must hold the very clip that was given in. The other
  // names with "Attack" in them, those with "Cast Spell", "W Root" and "Idle", stay out.
  EXPECT_EQ(tools->gongji_lie["orc"], std::vector<engine::clip_ptr>{tools->donghua_[0]});
  EXPECT_EQ(names(orc.donghua_cast), (std::vector<std::string>{"orc@Cast Spell Attack", "orc@Summon"}));
  EXPECT_EQ(names(orc.donghua_die), (std::vector<std::string>{"orc@Die"})) << "lists are emptied first";
  EXPECT_EQ(names(orc.donghua_idle), (std::vector<std::string>{"orc@idle"})) << "\"idle\" is lower case";
  EXPECT_EQ(names(orc.donghua_damage), names(orc.donghua_spawn)) << "a clip can go to several lists";
  // no Run clip: Forward clips stand in for running and walking ("W Root" ones excepted)
  EXPECT_EQ(names(orc.donghua_run), (std::vector<std::string>{"orc@Step Forward"}));
  EXPECT_EQ(names(orc.donghua_walk), (std::vector<std::string>{"orc@Step Forward"}));
  // The times are kept in step with the attack clips: as many entries as donghua_hanshu makes from
  // the same clip list.
  EXPECT_EQ(tools->gongji_shijian["orc"].size(), orc.donghua_hanshu(tools->gongji_lie["orc"]).size());
}

// Hero clips join the unit's name and the keyword with '_', where monster clips use '@'. There is
// no unit "mage", and its clip must not turn up in the knight's attack list.
TEST_F(DesignerTools, HeroClipsTakeEveryKeywordTheyContain) {
  guaishuxing& hero = unit("knight");
  tools->wanjia_donghua = {clip("knight_Attack_Combo"), clip("knight_Die"), clip("knight_Die_Stay"),
                           clip("knight_GetHit01_GetHit02"), clip("knight_Idle_Battle"), clip("mage_Attack")};
  tools->donghua_fenpei_wanjia();
  EXPECT_EQ(names(hero.donghua_attack), (std::vector<std::string>{"knight_Attack_Combo"}));
  EXPECT_EQ(names(hero.donghua_attack_pounce), (std::vector<std::string>{"knight_Attack_Combo"}));
  EXPECT_EQ(names(hero.donghua_die), (std::vector<std::string>{"knight_Die"})) << "Die with Stay is left out";
  // "knight_GetHit01_GetHit02" holds two damage keywords, so this single clip is entered twice.
  // Removing repeats from the list would break this.
  EXPECT_EQ(hero.donghua_damage.size(), 2u) << "once per keyword";
  EXPECT_EQ(names(hero.donghua_idle), (std::vector<std::string>{"knight_Idle_Battle"}));
}

TEST_F(DesignerTools, NumberingListsEachTemplateWithItsKindAndSizeValues) {
  unit("guai_xiao");
  // The projectile clip is what sets this unit apart: its row gets kind 1 where the other units,
  // without one, get 0.
  unit("gong_zhong").donghua_projectile.push_back({clip("gong_zhong@Projectile")});
  unit("guai_boss");
  unit("guai_plain");
  // The capture has to be in place before the sheet is made, as the message counted below is
  // logged while mingcheng_biao runs.
  engine::log_capture log;
  const auto sheet = cells(tools->mingcheng_biao(), false);
  ASSERT_EQ(sheet.size(), 4u);
  EXPECT_EQ(sheet[0], (std::vector<std::string>{"guai_xiao", "0", "6", "1.5"}));
  EXPECT_EQ(sheet[1], (std::vector<std::string>{"gong_zhong", "1", "3", "2.2"}));
  EXPECT_EQ(sheet[2], (std::vector<std::string>{"guai_boss", "0", "6", "1.5"}));
  // A name without a size word still gets its two value cells, left empty, so the row keeps four
  // cells.
  EXPECT_EQ(sheet[3], (std::vector<std::string>{"guai_plain", "0", "", ""}));
  EXPECT_EQ(log.count("size words"), 1);
  // The sheet does not show the numbers; they are set on the units as a side effect of making it.
  // Numbering starts at 50 and follows the list, so gong_zhong at index 1 becomes 51.
  for (std::size_t i = 0; i < tools->game.size(); ++i)
    EXPECT_EQ(tools->game[i]->get_component<guaishuxing>()->guai_leixing, 50 + static_cast<int>(i));
}

TEST_F(DesignerTools, TheMultiplierSheetScalesEachNonZeroColumn) {
  // Only row 0 is used, so the row of nines must leave no trace. The cell "x" with its quotes is
  // no number and counts as 0. That leaves columns 1 and 3, each with a row of its own for
  // multiplier 1 and again for multiplier 2: four rows.
  tools->donghua_peibiao = {engine::text_asset::inline_text("t", "0\t2.5\t\"x\"\t4\r\n9\t9\t9\t9\r\n")};
  EXPECT_EQ(cells(tools->zhixing_biao()), (std::vector<std::vector<std::string>>{
                                              {"0", "2.5", "0", "0"},
                                              {"0", "0", "0", "4"},
                                              {"0", "5", "0", "0"},
                                              {"0", "0", "0", "8"}}));
  // The maximum itself is not used as a multiplier. The default 3 gives multipliers 1 and 2, so 1
  // leaves none and the sheet is empty.
  tools->beishu_max = 1;
  EXPECT_EQ(tools->zhixing_biao(), "");
}

TEST_F(DesignerTools, TheToolsReaderKeepsDoubleQuotes) {
  cehua_shuju::table t;
  // The CR goes with the line end, the blank line becomes a row with one empty cell, and the last
  // line counts though nothing ends it. Row numbers therefore match the lines of the text.
  cehua_shuju::Gettext("a\t\"b\"\r\n\nc", t);
  EXPECT_EQ(t.rows, (std::vector<std::vector<std::string>>{{"a", "\"b\""}, {""}, {"c"}}));
}

TEST(MonsterOrderSheets, GroupsAndIdsFollowTheTables) {
  for (int t = 0; t < 4; ++t) {
    const auto sheet = cells(cehua_shuju::paixu_biao(t));
    // ASSERT here and on the cell count below, because the lines after them index into the rows.
    ASSERT_EQ(sheet.size(), 12u) << "sheet " << t;
    for (const auto& line : sheet) {
      ASSERT_EQ(line.size(), 9u);
      EXPECT_EQ(entries(line[0]).size(), 9u);
      // The 16 places are counted with the empty ones included, so this fixes the width of a cell
      // and not how many of its places are filled.
      for (std::size_t k = 1; k < 9; ++k) EXPECT_EQ(entries(line[k]).size(), 16u);
    }
  }
  const auto s0 = cells(cehua_shuju::paixu_biao(0));
  const auto s1 = cells(cehua_shuju::paixu_biao(1));
  const auto s3 = cells(cehua_shuju::paixu_biao(3));
  EXPECT_EQ(s0[0][0], "16#0#16#0#16#16#16#16#16");
  EXPECT_EQ(groups(s1[0][1]), (std::vector<int>{7, 4, 3, 2}));
  EXPECT_EQ(groups(s1[1][1]), (std::vector<int>{3, 6, 6, 1}));
  EXPECT_EQ(groups(s0[0][1]), (std::vector<int>{7, 4, 3, 2}));
  EXPECT_EQ(groups(s0[1][1]), (std::vector<int>{7, 4, 3, 2}));
  // line 0 of sheet 0: A = 1, B = 39, C = 55, D = 75 in cell 1
  EXPECT_EQ(entries(s0[0][1])[0], "1");
  // Sizes 7, 4, 3 and 2 make the groups start at places 0, 7, 11 and 14. C is written before B, so
  // 55 stands at place 7 and 39 at place 11.
  EXPECT_EQ(entries(s0[0][1])[7], "55");
  EXPECT_EQ(entries(s0[0][1])[11], "39");
  EXPECT_EQ(entries(s0[0][1])[14], "75");
  EXPECT_EQ(entries(s0[0][1])[15], "75");
  // sheet 2, cell 2 of line 0: 8 + 0 + 8 + 0 entries, all written
  EXPECT_EQ(groups(cells(cehua_shuju::paixu_biao(2))[0][2]), (std::vector<int>{8, 8}));
  // sheet 3: every cell but cell 1 of line 0 is full (16 of 17 written)
  for (std::size_t n = 0; n < 12; ++n)
    for (std::size_t k = 1; k < 9; ++k) {
      // The width of this cell is checked with the others in the first loop; only here may it hold
      // empty entries.
      if (n == 0 && k == 1) continue;
      for (const std::string& e : entries(s3[n][k])) EXPECT_FALSE(e.empty()) << n << "/" << k;
    }
}

// The whole first sheet, cell by cell, as the designers have checked it: a
// change to any grouping or numbering rule shows here.
TEST(MonsterOrderSheets, TheFirstSheetMatchesTheCheckedInCopy) {
  // Compared byte for byte, so the copy must keep its TABs and CRLF line ends. A tool that turns
  // them into LF makes this fail with no rule changed.
  const auto expected = engine::read_file(std::filesystem::path(KERVALO_TEST_DIR) / "app" / "expected" / "ceshi20.csv");
  ASSERT_TRUE(expected);
  EXPECT_EQ(cehua_shuju::paixu_biao(0), *expected);
}

TEST_F(DesignerTools, ExportsGoUnencipheredUnderThePersistentFolder) {
  // The caller gives a bare name; the "kervalo" folder and the ".csv" ending are added on the way
  // to the file read below.
  ASSERT_TRUE(tools->easy_save("ceshi", "a\tb\t\r\n"));
  EXPECT_FALSE(tools->essetting().encrypt);
  const auto written = engine::read_file(save_dir() / "kervalo" / "ceshi.csv");
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, "a\tb\t\r\n");
}

// ---------------------------------------------------------------- the programs

struct run_result {
  // Stays -1 when the program could not be started, so that no exit code a test expects matches by
  // accident.
  int exit_code = -1;
  std::string out;
};

// Runs one of the tool programs through the shell and collects what it prints. The first word of
// args is the program's name. Since a shell reads the line, arguments may use quotes and $(printf
// ...), and paths have to be quoted with q(). Errors are merged into out, so tests search one text
// for both.
run_result run(const std::string& args) {
  const std::string cmd = std::string(KERVALO_CEHUA_DIR) + "/" + args + " 2>&1";
  run_result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  // fgets stops at a line end or a full buffer, so a longer line arrives in pieces and is joined
  // again in out.
  std::array<char, 4096> buf;
  while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
  const int status = pclose(p);
  // The status is that of the shell pclose waited for. If it ended by a signal there is no exit
  // code and -1 is kept; a program the shell cannot find shows as 127.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Runs the tools as separate programs, each test in an empty folder. Inputs go to "in", which
// exists from the start; "out" is left for the programs to make, so the tests also cover a target
// folder that is not there yet.
class DesignerPrograms : public ::testing::Test {
protected:
  // The process id keeps test processes that run side by side apart. Tests within one process
  // share the path, which is why it is cleared here as well as in the destructor: a run that was
  // cut short may have left files.
  DesignerPrograms() : dir(std::filesystem::temp_directory_path() / ("kervalo_cehua_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "in");
  }
  ~DesignerPrograms() override { std::filesystem::remove_all(dir); }
  // Every file under the folder, relative to it.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
      if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), dir).string());
    // A directory iterator gives no set order; sorting makes the list comparable with a
    // written-out one.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Single quotes keep spaces and other special characters in a path from being read by the shell.
  // The path itself must hold no single quote.
  std::string q(const std::filesystem::path& p) const { return "'" + p.string() + "'"; }
  std::filesystem::path dir;
};

TEST_F(DesignerPrograms, EachWritesOnlyItsSheetsUnderTheGivenFolder) {
  // The stream is a temporary and closes at the end of the statement, so the whole file is on disk
  // before a program reads it. The other input files here rely on the same.
  std::ofstream(dir / "in" / "table.tsv") << "0\t2.5\t0\t4\n";
  // The length after the TAB is optional; the last two clips have none.
  std::ofstream(dir / "in" / "clips.txt") << "orc@Attack Projectile\t1.2\norc@Run\norc@Die\n";
  const std::filesystem::path out = dir / "out";
  EXPECT_EQ(run("cehua_zhixing --table " + q(dir / "in" / "table.tsv") + " --persistent " + q(out)).exit_code, 0);
  EXPECT_EQ(run("cehua_paixu --persistent " + q(out)).exit_code, 0);
  // ":ranged" sets the kind to 1 and is not part of the name. gob_da comes second, so it is number
  // 51.
  const run_result named = run("cehua_mingcheng --persistent " + q(out) + " orc_xiao gob_da:ranged rat");
  EXPECT_EQ(named.exit_code, 0) << named.out;
  EXPECT_NE(named.out.find("gob_da\t51"), std::string::npos) << named.out;
  const run_result sorted =
      run("cehua_donghua --clips " + q(dir / "in" / "clips.txt") + " --out " + q(out / "orc.txt") + " orc");
  EXPECT_EQ(sorted.exit_code, 0) << sorted.out;

  // The list holds the inputs too, so a file left out, added or put elsewhere under the folder
  // shows.
  EXPECT_EQ(files(), (std::vector<std::string>{"in/clips.txt", "in/table.tsv", "out/kervalo/ceshi.csv",
                                               "out/kervalo/ceshi20.csv", "out/kervalo/ceshi21.csv",
                                               "out/kervalo/ceshi22.csv", "out/kervalo/ceshi23.csv",
                                               "out/kervalo/ceship.csv", "out/orc.txt"}));
  EXPECT_EQ(*engine::read_file(out / "kervalo" / "ceshi.csv"), "0\t2.5\t0\t0\t\r\n0\t0\t0\t4\t\r\n0\t5\t0\t0\t\r\n0\t0\t0\t8\t\r\n");
  // TAB only between the four values, even when a name has no size word
  EXPECT_EQ(*engine::read_file(out / "kervalo" / "ceship.csv"),
            "orc_xiao\t0\t6\t1.5\r\ngob_da\t1\t2.5\t2.2\r\nrat\t0\t\t\r\n");
  const std::string report = *engine::read_file(out / "orc.txt");
  EXPECT_NE(report.find("orc\tdonghua_run\torc@Run\n"), std::string::npos) << report;
  EXPECT_NE(report.find("orc\tdonghua_die\torc@Die\n"), std::string::npos) << report;
  // Only the start of the line is checked, up to the TAB; the value after it is left open.
  EXPECT_NE(report.find("orc\tevents\torc@Attack Projectile\t"), std::string::npos) << report;
}

// Files and names from a Windows editor: a byte-order mark, CRLF endings.
TEST_F(DesignerPrograms, AByteOrderMarkAndCarriageReturnsAreNotPartOfNames) {
  // The mark stands right before the first name and a CR ends each line. If either stayed, "orc"
  // would not match the first clip, or a CR would be left on the length or the name.
  std::ofstream(dir / "in" / "clips.txt") << "\xEF\xBB\xBForc@Attack Projectile\t1.2\r\norc@Run\r\n";
  const std::filesystem::path out = dir / "out";
  const run_result sorted =
      run("cehua_donghua --clips " + q(dir / "in" / "clips.txt") + " --out " + q(out / "orc.txt") + " orc");
  ASSERT_EQ(sorted.exit_code, 0) << sorted.out;
  const std::string report = *engine::read_file(out / "orc.txt");
  EXPECT_NE(report.find("orc\tevents\torc@Attack Projectile\t"), std::string::npos) << report;
  // $(...) strips only trailing newlines, so the CR does reach the program. It sits behind
  // ":ranged", which must still be recognised: the row below has kind 1.
  const run_result named = run("cehua_mingcheng --persistent " + q(out) + " $(printf 'gob_da:ranged\\r')");
  ASSERT_EQ(named.exit_code, 0) << named.out;
  EXPECT_EQ(*engine::read_file(out / "kervalo" / "ceship.csv"), "gob_da\t1\t2.5\t2.2\r\n");
}

// A table saved with a byte-order mark kept column 0 out, and cells that are
// no plain number counted as 0 without a word.
TEST_F(DesignerPrograms, TheMultiplierSheetReadsPastAByteOrderMarkAndNamesCellsThatAreNoNumbers) {
  // The literal is split after the mark because '3' is a hex digit and would be taken into the
  // \xBF escape. The row has six cells, as the final TAB opens an empty one; only 3 and 4 are
  // non-zero numbers, so the sheet has two rows for each of the multipliers 1 and 2.
  std::ofstream(dir / "in" / "table.tsv") << "\xEF\xBB\xBF" "3\t0\t2,5\t2.5 \t4\t\n";
  const std::filesystem::path out = dir / "out";
  const run_result r = run("cehua_zhixing --table " + q(dir / "in" / "table.tsv") + " --persistent " + q(out));
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(*engine::read_file(out / "kervalo" / "ceshi.csv"),
            "3\t0\t0\t0\t0\t0\t\r\n0\t0\t0\t0\t4\t0\t\r\n6\t0\t0\t0\t0\t0\t\r\n0\t0\t0\t0\t8\t0\t\r\n");
  // Rows and cells are counted from 0 in the messages, so "2,5" is cell 2.
  EXPECT_NE(r.out.find("row 0 cell 2 \"2,5\" is not a number; counted as 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("row 0 cell 3 \"2.5 \" is not a number"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("cell 5"), std::string::npos) << "an empty cell is an empty column: " << r.out;

  // a row of many such cells names the first ten
  std::string row;
  // Thirty cells that are no numbers and a final 1 that is: ten get a message of their own and the
  // other 20 are summed up in one line.
  for (int i = 0; i < 30; ++i) row += "x\t";
  std::ofstream(dir / "in" / "table.tsv", std::ios::trunc) << row << "1\n";
  const run_result many = run("cehua_zhixing --table " + q(dir / "in" / "table.tsv") + " --persistent " + q(out));
  ASSERT_EQ(many.exit_code, 0) << many.out;
  std::size_t lines = 0;
  // Stepping one past each hit keeps the search from finding it again. The closing line says "are
  // not numbers", so it does not add to the count.
  for (std::size_t at = 0; (at = many.out.find("is not a number", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 10u) << many.out;
  EXPECT_NE(many.out.find("20 more cells of row 0 are not numbers"), std::string::npos) << many.out;
}

// TAB and line ends are the sheet's own separators.
TEST_F(DesignerPrograms, TheNumberingToolDropsAByteOrderMarkAndRefusesNamesThatWouldBreakTheSheet) {
  const std::filesystem::path out = dir / "out";
  // The mark is written in octal because POSIX printf defines octal escapes but not hex ones. The
  // sheet must start with the bare name.
  const run_result named = run("cehua_mingcheng --persistent " + q(out) + " \"$(printf '\\357\\273\\277orc_xiao')\" rat_da");
  ASSERT_EQ(named.exit_code, 0) << named.out;
  // The size values depend on the kind as well as on the size word: "da" gives 3.75 and 1.8 here
  // with kind 0, but 2.5 and 2.2 for the ranged gob_da.
  EXPECT_EQ(*engine::read_file(out / "kervalo" / "ceship.csv"), "orc_xiao\t0\t6\t1.5\r\nrat_da\t0\t3.75\t1.8\r\n");
  // The run above has left a sheet there, which would hide whether the refused runs write one.
  std::filesystem::remove_all(out);
  for (const char* bad : {"orc\\tda", "orc\\nda", "orc\\rda_xiao"}) {
    SCOPED_TRACE(bad);
    // The good name comes first, so an absent sheet shows that the names are checked before
    // writing starts. The double quotes keep the printf output one argument, even with a line end
    // in its middle.
    const run_result r = run("cehua_mingcheng --persistent " + q(out) + " rat_da \"$(printf '" + bad + "')\"");
    EXPECT_NE(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("holds a TAB or a line end"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(out / "kervalo" / "ceship.csv")) << "nothing written";
  }
}

// Every sheet whole, as the designers have checked them: a change to any
// sheet's cell-0 pattern, group sizes or id steps shows here.
TEST_F(DesignerPrograms, EveryOrderSheetMatchesItsCheckedInCopy) {
  const std::filesystem::path out = dir / "out";
  ASSERT_EQ(run("cehua_paixu --persistent " + q(out)).exit_code, 0);
  // Unlike the check on paixu_biao(0), this goes through the program and the written file, so a
  // byte changed while saving shows too.
  for (int t = 0; t < 4; ++t) {
    const std::string name = "ceshi2" + std::to_string(t) + ".csv";
    SCOPED_TRACE(name);
    const auto expected = engine::read_file(std::filesystem::path(KERVALO_TEST_DIR) / "app" / "expected" / name);
    ASSERT_TRUE(expected);
    EXPECT_EQ(*engine::read_file(out / "kervalo" / name), *expected);
  }
}

TEST_F(DesignerPrograms, TheMultiplierSheetMultipliesAndPrintsInFloat) {
  std::ofstream(dir / "in" / "table.tsv") << "0.1\t1.1\t0.7\t3\r\n";
  const std::filesystem::path out = dir / "out";
  const run_result r =
      run("cehua_zhixing --table " + q(dir / "in" / "table.tsv") + " --persistent " + q(out) + " --beishu-max 4");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // Each product is the float product of the float cell, in the shortest text
  // that reads back as it: 1.1f * 3 rounds up to the float above 3.3f.
  const std::vector<std::string> products{"0.1", "1.1", "0.7", "3", "0.2", "2.2", "1.4", "6",
                                          "0.3", "3.3000002", "2.1", "9"};
  std::string expected;
  // Product i belongs to column i % 4 and multiplier i / 4 + 1. For i = 9 that is column 1 times
  // 3: "3.3000002" with 0 in the other three cells. A maximum of 4 gives multipliers 1 to 3, hence
  // twelve rows.
  for (std::size_t i = 0; i < products.size(); ++i) {
    for (std::size_t col = 0; col < 4; ++col) expected += (col == i % 4 ? products[i] : "0") + "\t";
    expected += "\r\n";
  }
  EXPECT_EQ(*engine::read_file(out / "kervalo" / "ceshi.csv"), expected);
}

TEST_F(DesignerPrograms, HelpDescribesEachToolAndBadInputFails) {
  for (const char* tool : {"cehua_donghua", "cehua_mingcheng", "cehua_zhixing", "cehua_paixu"}) {
    const run_result help = run(std::string(tool) + " --help");
    EXPECT_EQ(help.exit_code, 0) << tool;
    EXPECT_NE(help.out.find("--"), std::string::npos) << tool;
  }
  const run_result skills = run("jineng_biao --help");
  EXPECT_EQ(skills.exit_code, 0) << skills.out;
  EXPECT_NE(skills.out.find("usage: jineng_biao <source.txt> <table.tsv>"), std::string::npos) << skills.out;
  // Wrong usage ends with 2, here for missing arguments and below for an unknown option. For input
  // that cannot be read the tests ask only for a code other than 0.
  EXPECT_EQ(run("jineng_biao").exit_code, 2);
  EXPECT_NE(run("cehua_zhixing --help").out.find("(default 3;"), std::string::npos);
  // The help has to list the sorting keywords in quotes, as they are what a designer must put into
  // clip names.
  const run_result words = run("cehua_donghua --help");
  for (const char* word : {"\"Cast Spell\"", "\"W Root\"", "\"Forward\"", "\"Idle_Battle\"", "\"Stay\""})
    EXPECT_NE(words.out.find(word), std::string::npos) << word << "\n" << words.out;
  for (const char* tool : {"cehua_donghua", "cehua_mingcheng", "cehua_zhixing", "cehua_paixu"})
    EXPECT_EQ(run(std::string(tool) + " --no-such-option").exit_code, 2) << tool;
  // a shipped table keeps headings in row 0: the sheet is empty, and the tool says why
  const run_result shipped = run("cehua_zhixing --table " + q(std::filesystem::path(KERVALO_DATA_DIR) / "tables" /
                                                             "00_guai_shuxing.tsv") + " --persistent " + q(dir));
  EXPECT_EQ(shipped.exit_code, 0) << shipped.out;
  EXPECT_NE(shipped.out.find("the sheet is empty: row 0 of the table holds no non-zero number"), std::string::npos)
      << shipped.out;
  EXPECT_NE(run("cehua_zhixing --table " + q(dir / "missing.tsv") + " --persistent " + q(dir)).exit_code, 0);
  std::ofstream(dir / "in" / "bad.txt") << "orc@Run\tlong\n";
  EXPECT_NE(run("cehua_donghua --clips " + q(dir / "in" / "bad.txt") + " --out " + q(dir / "r.txt") + " orc").exit_code,
            0);
  // A length that is no number must stop the tool before the report is created, so no partial
  // report is left behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "r.txt"));
}

}  // namespace
