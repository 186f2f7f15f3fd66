// Runs the kervalo executable the way a player or CI would.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/save_store.hpp"

namespace {

// The exit code has no default here, so whoever makes one has to set it, as run_kervalo does with
// -1.
struct run_result {
  int exit_code;
  std::string out;
};

// Runs the game through the shell and returns its exit code with output and errors in one text.
// env is put in front of the command, so it can be variable settings such as "HOME=..." or a
// command that runs the game, such as "timeout 60"; an empty one adds nothing but a space.
run_result run_kervalo(const std::string& env, const std::string& args) {
  std::string cmd = env + " " + std::string(KERVALO_BIN) + " " + args + " 2>&1";
  run_result r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
  int status = pclose(p);
  // Without a normal exit there is no code to read, and -1 matches none of the codes the tests
  // expect.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Returns an empty folder whose path depends only on the name and the process id. A second call
// with the same name empties the first folder, so a test that needs several gives each its own
// name. Nothing removes the folder by itself; each test does so at its end.
std::filesystem::path temp_dir(const char* name) {
  auto d = std::filesystem::temp_directory_path() / ("kervalo_test_" + std::string(name) + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

TEST(Kervalo, StartsUpReadsEveryTableAndExits) {
  auto saves = temp_dir("saves");
  auto r = run_kervalo("", "--max-seconds 2 --seed 7 --save-dir " + saves.string());
  EXPECT_EQ(r.exit_code, 0) << r.out;
  // The space after the number matters: without it, slot 1 would also be found in "slot 10" and
  // "slot 11".
  for (int slot : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11})
    EXPECT_NE(r.out.find("table slot " + std::to_string(slot) + " "), std::string::npos) << slot;
  EXPECT_NE(r.out.find("start-up finished"), std::string::npos) << r.out;
  // Play time is counted in frames, 60 to the second: 2 seconds make 120 whatever the speed of the
  // machine.
  EXPECT_NE(r.out.find("ran 120 frames"), std::string::npos) << r.out;
  std::filesystem::remove_all(saves);
}

TEST(Kervalo, MissingOrEmptyDataFolderExitsWithCode2AndOneLine) {
  auto empty = temp_dir("empty");
  // One folder exists but holds nothing, the other does not exist; both must give the same short
  // answer.
  for (const std::string& dir : {empty.string(), empty.string() + "/nowhere"}) {
    auto r = run_kervalo("", "--data " + dir);
    EXPECT_EQ(r.exit_code, 2) << r.out;
    // Exactly one line end and, below, "error: " at the very start: nothing else may be printed
    // before or after the message.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_EQ(r.out.rfind("error: ", 0), 0u) << r.out;
  }
  std::filesystem::remove_all(empty);
}

// A table that is not a regular file cannot be read by the game: the folder is
// refused up front, by the table's own name, and a pipe must not hang it.
TEST(Kervalo, ATableThatIsNoRegularFileExitsWithCode2NamingIt) {
  struct table_case {
    const char* table;
    const char* kind;
  };
  for (const table_case& c : {table_case{"06_taozhuang.tsv", "pipe"}, table_case{"05_jineng.tsv", "folder"},
                              table_case{"00_guai_shuxing.tsv", "device"}}) {
    SCOPED_TRACE(c.kind);
    auto data = temp_dir(c.kind);
    // Works on a copy, as the table is about to be replaced; the build's own data folder is shared
    // by the other tests.
    std::filesystem::copy(KERVALO_DATA_DIR, data, std::filesystem::copy_options::recursive);
    const auto table = data / "tables" / c.table;
    std::filesystem::remove(table);
    if (std::string(c.kind) == "pipe") {
      ASSERT_EQ(::mkfifo(table.c_str(), 0600), 0);
    }
    if (std::string(c.kind) == "folder") std::filesystem::create_directory(table);
    // The link can be opened and reads as an empty file, so trying to read the table would not
    // tell it from an empty one; the kind of file has to be looked at.
    if (std::string(c.kind) == "device") std::filesystem::create_symlink("/dev/null", table);
    // Opening a pipe that nobody writes to waits for ever. With the time limit such a hang ends as
    // exit code 124 and fails the check for 2.
    auto r = run_kervalo("timeout 60", "--data " + data.string());
    EXPECT_EQ(r.exit_code, 2) << r.out;
    EXPECT_NE(r.out.find(std::string("has no readable table tables/") + c.table), std::string::npos) << r.out;
    std::filesystem::remove_all(data);
  }
}

TEST(Kervalo, LoadsTheSavesFoundInTheSaveFolder) {
  auto saves = temp_dir("resume");
  const std::string password = "e2e-password-77";
  // The game reads its saves from "kervalo_" inside the folder given with --save-dir. The store
  // must use that subfolder and the password passed in the environment below, or the game could
  // not read what is written here.
  engine::save_store store({password, saves / "kervalo_"});
  ASSERT_TRUE(store.write("shezhi_", R"({"guanka_int":3,"cundang_guanka":3,"jinbi_shuliang":250})"));
  auto r = run_kervalo("KERVALO_SAVE_PASSWORD=" + password, "--max-seconds 1 --save-dir " + saves.string());
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("settings: resume level 3, coins 250"), std::string::npos) << r.out;
  // Covers the messages as well as the errors, since both end up in out.
  EXPECT_EQ(r.out.find(password), std::string::npos) << "the password is never printed";
  std::filesystem::remove_all(saves);
}

TEST(Kervalo, ACorruptSettingsFileIsSetAsideAndTheGameRunsOnFromTheDefaults) {
  auto saves = temp_dir("corrupt");
  std::filesystem::create_directories(saves / "kervalo_");
  // The space after \x01 also ends the hex escape. The text is written straight to the file and
  // not through a save_store, so it is no valid save.
  std::ofstream(saves / "kervalo_" / "shezhi_.bytes", std::ios::binary) << "KVSV\x01 not really a save file at all";
  auto r = run_kervalo("", "--max-seconds 1 --save-dir " + saves.string());
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("save shezhi_: the file"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("set aside as shezhi_.bytes.bad"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("settings: resume level 1, coins 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("start-up finished"), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::exists(saves / "kervalo_" / "shezhi_.bytes.bad"));
  // The damaged file is moved, not copied, and this short run without the bot saves no new
  // settings in its place.
  EXPECT_FALSE(std::filesystem::exists(saves / "kervalo_" / "shezhi_.bytes"));
  std::filesystem::remove_all(saves);
}

// A copy of the build's data folder with one table changed by `change`.
template <class F>
std::filesystem::path data_with(const char* name, const char* table, F change) {
  // name must differ from those the same test gives to temp_dir, or the later call would empty
  // this folder.
  auto data = temp_dir(name);
  std::filesystem::copy(KERVALO_DATA_DIR, data, std::filesystem::copy_options::recursive);
  const auto path = data / "tables" / table;
  // Read and written in binary, so the only difference from the build's table is the one change
  // makes, line ends included.
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Closed before the same path is opened again for writing, which cuts the file to nothing.
  in.close();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << change(text);
  return data;
}

// The first n lines of a table.
std::string first_lines(const std::string& text, int n) {
  std::size_t at = 0;
  // Each round finds the next line end; from the second one on the search starts one character
  // later, or it would find the same one again. For "a\nb\nc" and n = 2, at becomes 1 and then 3,
  // and four characters are kept. n has to be at least 1: with 0 the loop never runs and the first
  // character is returned.
  for (int i = 0; i < n && at != std::string::npos; ++i) at = text.find('\n', at + (i > 0));
  // A text with fewer than n line ends comes back whole.
  return at == std::string::npos ? text : text.substr(0, at + 1);
}

// Runs kervalo as a user without root's way past file permissions, so a
// read-only folder is read-only to it too.
std::string as_plain_user() { return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : ""; }

// Every way a new user can get the command line wrong, or point it at a folder
// the game cannot use, ends at once with code 2 and a line saying what was
// wrong; a player's game without the bot plays on and says once that nothing
// will be saved.
TEST(Kervalo, BadOptionsAndUnusableFoldersExitWithCode2AndSayWhy) {
  auto root = temp_dir("usage");
  const auto file = root / "a_file";
  std::ofstream(file) << "not a folder";
  // a folder that already holds saves, then made read-only
  const auto ro = root / "read_only";
  {
    // A short bot run leaves a real settings save behind. Only that file matters here, so the exit
    // code is not looked at.
    auto r = run_kervalo("", "--autoplay --max-seconds 1 --save-dir " + ro.string());
    ASSERT_TRUE(std::filesystem::exists(ro / "kervalo_" / "shezhi_.bytes")) << r.out;
  }
  // The cases under as_plain_user may run with another user id, which must be able to reach the
  // folders inside root.
  std::filesystem::permissions(root, std::filesystem::perms::all);
  // Nobody may write to these two folders, not even their owner, but everyone may list and enter
  // them. What fails is then the writing alone.
  for (const auto& d : {ro, ro / "kervalo_"})
    std::filesystem::permissions(d, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                        std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                        std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  // The save files must stay readable to the other user, so that the game is refused for the
  // folder it cannot write to and not for a save it cannot read.
  for (const auto& e : std::filesystem::directory_iterator(ro / "kervalo_"))
    std::filesystem::permissions(e.path(), std::filesystem::perms::others_read, std::filesystem::perm_options::add);
  const std::string ro_dir = ro.string();
  // the repository's data folder holds the skill table's source, not the table
  const auto sources = root / "sources";
  std::filesystem::copy(KERVALO_DATA_DIR, sources, std::filesystem::copy_options::recursive);
  std::filesystem::remove(sources / "tables" / "05_jineng.tsv");
  // env and args go to run_kervalo as they are; says must appear somewhere in the output. The
  // expected code also picks the further checks made in the loop.
  struct usage_case {
    std::string env, args;
    int code;
    std::string says;
  };
  // The cases with HOME set to a plain file leave XDG_DATA_HOME empty, which counts as unset, so
  // the default save folder falls under a path that cannot be made. In the last case levels 12-16
  // and 1-11 make up the 16 asked for; one second is too short for them, so it ends with 1.
  const usage_case cases[] = {
      {"", "--max-seconds nan", 2, "--max-seconds: \"nan\" is not a number of seconds from 0 to 1000000"},
      {"", "--max-seconds -1", 2, "is not a number of seconds from 0 to 1000000"},
      {"", "--max-seconds 1e400", 2, "is not a number of seconds"},
      {"", "--hero abc --autoplay --save-dir " + root.string(), 2, "\"abc\" is not a whole number; give a hero row (9-16)"},
      {"", "--hero 3 --autoplay --save-dir " + root.string(), 2, "3 is not a hero row (9-16)"},
      {"", "--start-level 17 --autoplay --save-dir " + root.string(), 2, "17 is not a level (1-16)"},
      {"", "--levels 2", 2, "--levels requires --autoplay"},
      {"", "--autoplay --hero 9", 2, "--hero requires --save-dir"},
      {"", "--seed -1", 2, "-1 is not a seed (0-4294967295)"},
      {"", "--no-such-option", 2, "--no-such-option"},
      {"", "--data " + file.string(), 2, "data folder " + file.string() + " is not a folder"},
      {"", "--data " + (root / "nowhere").string(), 2, "data folder " + (root / "nowhere").string() + " does not exist"},
      {"", "--data " + sources.string(), 2, "has no readable table tables/05_jineng.tsv (the build makes it from source/jineng.txt"},
      {"", "--autoplay --save-dir " + file.string(), 2, "save folder " + file.string() + " is not a folder"},
      {"", "--autoplay --save-dir " + (file / "x").string(), 2, "save folder " + (file / "x" / "kervalo_").string() + " cannot be made: Not a directory"},
      {"HOME=" + file.string() + " XDG_DATA_HOME=", "--autoplay", 2, (file / ".local/share/kervalo/kervalo_").string() + " cannot be made"},
      {as_plain_user(), "--autoplay --save-dir " + ro_dir, 2, "save folder " + ro_dir + "/kervalo_ is not writable"},
      {as_plain_user(), "--autoplay --hero 10 --start-level 3 --save-dir " + ro_dir, 2, ro_dir + "/kervalo_ is not writable"},
      {as_plain_user(), "--max-seconds 1 --save-dir " + ro_dir, 0, "is not writable: Permission denied: nothing will be saved this run"},
      {"HOME=" + file.string() + " XDG_DATA_HOME=", "--max-seconds 1", 0, "cannot be made: Not a directory: nothing will be saved this run"},
      {"", "--help", 0, "Exit codes:"},
      // not a mistake, but the opening line says where the levels go after 16
      {"", "--autoplay --hero 9 --start-level 12 --levels 16 --max-seconds 1 --save-dir " + (root / "wrap").string(), 1,
       "plays levels 12-16, then 1-11 (after level 16 play returns to level 1)"},
  };
  for (const usage_case& c : cases) {
    SCOPED_TRACE(c.env + " " + c.args);
    auto r = run_kervalo(c.env, c.args);
    EXPECT_EQ(r.exit_code, c.code) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    if (c.code == 2) {
      // The error need not come first, as the bot may have printed lines before it, but it must
      // start a line.
      EXPECT_EQ(r.out.rfind("error: ", 0) == 0 || r.out.find("\nerror: ") != std::string::npos, true) << r.out;
      EXPECT_EQ(r.out.find("start-up finished"), std::string::npos) << "refused before the game starts\n" << r.out;
    } else if (c.says.find("nothing will be saved") != std::string::npos) {
      // said once, and no save of the run claims otherwise
      EXPECT_EQ(r.out.find(c.says), r.out.rfind(c.says)) << r.out;
      // The line end in front ties this to the start of a line, so a "saved" within a sentence
      // does not count.
      EXPECT_EQ(r.out.find("\nsaved "), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("nothing was saved"), std::string::npos) << r.out;
      // One second is 60 frames: the game goes on for its full time though it cannot save.
      EXPECT_NE(r.out.find("ran 60 frames"), std::string::npos) << r.out;
    }
  }
  EXPECT_TRUE(std::filesystem::exists(ro / "kervalo_" / "shezhi_.bytes"));
  EXPECT_FALSE(std::filesystem::exists(ro / "kervalo_" / "cundang1.bytes")) << "nothing was written there";
  // Files can only be deleted from a folder that can be written to, so the owner gets that right
  // back before remove_all.
  std::filesystem::permissions(ro / "kervalo_", std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  std::filesystem::permissions(ro, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  std::filesystem::remove_all(root);
}

// Data the game cannot play is refused at start-up by table and row, instead
// of a game that never gets going; a table whose end is missing its line break
// is warned about and played.
TEST(Kervalo, UnplayableDataExitsWithCode2NamingTheTableAndRow) {
  // change takes the table's text and returns the damaged one. It is a plain function pointer, so
  // the lambdas in the cases cannot capture anything.
  struct data_case {
    const char* name;
    const char* table;
    std::string (*change)(const std::string&);
    int code;
    const char* says;
  };
  // Rows are counted from 0, so keeping n lines makes row n the first one missing: 148 lines end
  // with row 147. In short_hero the twelve kept lines are rows 0 to 11, and the added line becomes
  // row 12 with its 2 cells.
  const data_case cases[] = {
      {"no_units", "00_guai_shuxing.tsv", [](const std::string&) { return std::string{}; }, 2,
       "table tables/00_guai_shuxing.tsv: row 9 (a hero) is missing"},
      {"no_boss", "00_guai_shuxing.tsv", [](const std::string& t) { return first_lines(t, 148); }, 2,
       "row 148 (a boss) is missing"},
      {"short_hero", "00_guai_shuxing.tsv", [](const std::string& t) { return first_lines(t, 12) + "hero_cut\t60\n"; }, 2,
       "row 12 (a hero) has 2 of the 73 cells a unit needs"},
      {"cut_skills", "05_jineng.tsv", [](const std::string& t) { return first_lines(t, 60); }, 2,
       "which the unit table names, is missing"},
      {"cut_line", "03_guanka.tsv", [](const std::string& t) { return t.substr(0, t.size() - 1); }, 0,
       "warning: table tables/03_guanka.tsv ends without a line break: its last row, "},
  };
  for (const data_case& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = data_with(c.name, c.table, c.change);
    auto saves = temp_dir((std::string(c.name) + "_saves").c_str());
    // The refused cases ask for the bot and must be stopped before it plays. The case that runs
    // goes without it, as a bot's exit code also depends on how far it got.
    const std::string bot = c.code == 2 ? "--autoplay " : "";
    auto r = run_kervalo("", bot + "--max-seconds 1 --data " + data.string() + " --save-dir " + saves.string());
    EXPECT_EQ(r.exit_code, c.code) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    if (c.code == 2) {
      EXPECT_NE(r.out.find("error: the game cannot be played from this data"), std::string::npos) << r.out;
      // A refusal must come before start-up is complete, not after a game has begun.
      EXPECT_EQ(r.out.find("start-up finished"), std::string::npos) << r.out;
    } else {
      EXPECT_NE(r.out.find("start-up finished"), std::string::npos) << r.out;
    }
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(saves);
  }
}

// The start-up that writes --hero's progress and the game's own start-up meet
// the same damaged language table: each warning shows once, then its count.
TEST(Kervalo, AWarningThatRepeatsIsPrintedOnceWithItsCount) {
  // One line is left of the language table, so rows looked up beyond it are missing and bring the
  // warnings this test counts.
  auto data = data_with("repeats", "07_fanyi_1.tsv", [](const std::string& t) { return first_lines(t, 1); });
  auto saves = temp_dir("repeats_saves");
  auto r = run_kervalo("", "--autoplay --hero 9 --start-level 2 --max-seconds 1 --data " + data.string() +
                               " --save-dir " + saves.string());
  const std::string warning = "warning: fanyi_peibiao_str row ";
  const std::size_t first = r.out.find(warning);
  ASSERT_NE(first, std::string::npos) << r.out;
  // Takes the whole first warning, up to its line end, as the text to look for again.
  const std::string line = r.out.substr(first, r.out.find('\n', first) - first);
  // Searches from one past the first hit, with the line end included. The later count line does
  // not match, because it repeats the text without "warning: " in front.
  EXPECT_EQ(r.out.find(line + "\n", first + 1), std::string::npos) << "printed twice: " << line << "\n" << r.out;
  // The 9 characters cut off are "warning: ". Two start-ups meet the table, hence 2 times.
  EXPECT_NE(r.out.find("warning: this came 2 times in all: " + line.substr(9)), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("more lines above came more than once"), std::string::npos) << r.out;
  const std::string block_end = "start-up finished";
  EXPECT_EQ(r.out.find(block_end), r.out.rfind(block_end)) << "the start-up block once\n" << r.out;
  // A loose upper limit on the whole output: repeats that got through would push the line count
  // past it.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n') < 120, true) << "one line per warning, not two";
  std::filesystem::remove_all(data);
  std::filesystem::remove_all(saves);
}

}  // namespace
