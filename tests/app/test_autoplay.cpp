// The bot plays whole levels through the player's controls.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "content/content.hpp"
#include "core/cundang.hpp"
#include "engine/save_store.hpp"
#include "engine/world.hpp"

namespace {

// Each test starts the game executable as a child process with --autoplay, then judges it by its
// exit code, the bot's lines and the save files it leaves. autoplay() runs the shell command,
// gathers all output in out and keeps the prefixed lines in events, which has() searches by
// substring. Every run gets its own folder from fresh_dir(), so runs share no saves and can go
// side by side. The tests first ask level_scenes_registered() whether the levels exist, and skip
// the play checks if they don't.
struct run_result {
  int exit_code = -1;
  std::string out;
  std::vector<std::string> events;  // the bot's lines
};

// env stands before the program name, so the shell sets the variable for that one command. The
// folder goes in unquoted and must be a single shell word; "2>&1" puts error output into out as
// well.
run_result autoplay(const std::string& args, const std::filesystem::path& saves, const std::string& env = "") {
  std::string cmd = env + " " + std::string(KERVALO_BIN) + " --autoplay " + args + " --save-dir " + saves.string() + " 2>&1";
  run_result r;
  FILE* p = popen(cmd.c_str(), "r");
  // Without a pipe the result keeps exit_code -1 and no events, so the caller's exit code check
  // fails.
  if (!p) return r;
  // fgets returns a line longer than 4095 characters in pieces. Appending each piece to out joins
  // it again before the lines are split.
  std::array<char, 4096> buf;
  while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
  // The output is read to its end first, so the child can't block on a full pipe while pclose
  // waits for it. pclose gives a wait status, not the exit code, hence the WIFEXITED and
  // WEXITSTATUS step.
  int status = pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::stringstream lines(r.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("[autoplay] ", 0) == 0) r.events.push_back(line);
  return r;
}

// The name separates folders within one test process and the process id separates processes
// running at once. Removing the folder first clears what an earlier process with the same id may
// have left.
std::filesystem::path fresh_dir(const std::string& name) {
  auto d = std::filesystem::temp_directory_path() / ("kervalo_autoplay_" + name + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

bool has(const run_result& r, const std::string& piece) {
  for (const auto& e : r.events)
    if (e.find(piece) != std::string::npos) return true;
  return false;
}

// Registers the scenes in a throwaway world inside the test process and takes "rouge1" as the sign
// for all levels.
bool level_scenes_registered() {
  engine::world w;
  content::register_scenes(w);
  return w.has_scene("rouge1");
}

TEST(Autoplay, PlaysLevel1FromTheMainMenuToTheVictoryReward) {
  auto saves = fresh_dir("one");
  if (!level_scenes_registered()) {
    auto r = autoplay("--levels 1 --seed 1", saves);
    EXPECT_EQ(r.exit_code, 3) << r.out;
    EXPECT_TRUE(has(r, "level 1 has no scene to play")) << r.out;
    std::filesystem::remove_all(saves);
    GTEST_SKIP() << "the level scenes rouge1..rouge16 are not registered on this branch yet";
  }
  auto r = autoplay("--levels 1 --seed 1", saves);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  for (const char* piece : {"level 1 start", "sealed", "wave", "card taken", "cleared, damage", "victory on level 1",
                            "reward taken", "save written", "summary: won, levels won 1 of 1"})
    EXPECT_TRUE(has(r, piece)) << piece << "\n" << r.out;
  EXPECT_TRUE(std::filesystem::exists(saves / "kervalo_" / "shezhi_.bytes"));
  EXPECT_TRUE(std::filesystem::exists(saves / "kervalo_" / "cundang1.bytes"));
  // a card's number comes with the name its table row gives it
  for (const auto& e : r.events)
    if (auto at = e.find("card taken "); at != std::string::npos) {
      const std::string rest = e.substr(at + 11);
      EXPECT_NE(rest.find(" ("), std::string::npos) << e;
      EXPECT_EQ(rest.back(), ')') << e;
    }
  std::filesystem::remove_all(saves);
}

// The bot's save line names what the game's saves wrote, not files that were
// there before, and a write that failed is said to have failed.
TEST(Autoplay, TheSaveLineNamesOnlyWhatWasWrittenAndSaysWhatFailed) {
  if (!level_scenes_registered()) GTEST_SKIP() << "the level scenes are not registered on this branch yet";
  auto saves = fresh_dir("save_line");
  const std::string password = "e2e-save-line";
  engine::save_store store({password, saves / "kervalo_"});
  // a save this run never writes, and a damaged cundang1 that cannot be set
  // aside, as every name it would take is taken: the victory cannot replace it
  ASSERT_TRUE(store.write("cundang5", "{}"));
  const auto damaged = saves / "kervalo_" / "cundang1.bytes";
  std::ofstream(damaged) << "not a save";
  for (int i = 0; i < 1000; ++i)
    std::ofstream(damaged.string() + ".bad" + (i ? "." + std::to_string(i) : std::string()));
  auto r = autoplay("--levels 1 --seed 1", saves, "KERVALO_SAVE_PASSWORD=" + password);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  std::vector<std::string> save_lines;
  for (const auto& e : r.events)
    if (e.find(" save ") != std::string::npos) save_lines.push_back(e.substr(e.find(" save ") + 1));
  EXPECT_EQ(save_lines, (std::vector<std::string>{"save written: shezhi_.bytes", "save failed: cundang1.bytes"}))
      << r.out;
  std::filesystem::remove_all(saves);
}

TEST(Autoplay, WinsChapter1WithItsBossAndTheSameSeedPlaysTheSameGame) {
  if (!level_scenes_registered()) GTEST_SKIP() << "the level scenes are not registered on this branch yet";
  auto a_saves = fresh_dir("a");
  auto b_saves = fresh_dir("b");
  // the two runs side by side: each takes minutes under the sanitizers
  auto b_run = std::async(std::launch::async, [&] { return autoplay("--seed 7 --levels 4", b_saves); });
  auto a = autoplay("--seed 7 --levels 4", a_saves);
  auto b = b_run.get();
  ASSERT_EQ(a.exit_code, 0) << a.out;
  for (const char* piece : {"level 4 start", "boss 146 appears", "victory on level 4", "summary: won, levels won 4 of 4"})
    EXPECT_TRUE(has(a, piece)) << piece << "\n" << a.out;
  EXPECT_FALSE(has(a, "mutation offer has no confirm control")) << a.out;
  // it plays as a player would: rolls, captures and builds
  for (const char* piece : {" roll", " capture ", " building "})
    EXPECT_TRUE(has(a, piece)) << piece << "\n" << a.out;
  // a room's total is the damage of its whole fight, not a hit after it
  for (const auto& e : a.events)
    if (auto at = e.find("cleared, damage "); at != std::string::npos) {
      // "cleared, damage " is 16 characters long, so at + 16 is the first digit of the total.
      // stoll stops at the first character after the number.
      EXPECT_GT(std::stoll(e.substr(at + 16)), 500) << e;
    }
  for (const char* f : {"shezhi_.bytes", "cundang1.bytes", "cundang2.bytes", "cundang3.bytes", "cundang4.bytes"})
    EXPECT_TRUE(std::filesystem::exists(a_saves / "kervalo_" / f)) << f;
  // Compares every bot line, in text and order. A line that printed something specific to the run,
  // such as its save folder, would break this even with equal seeds.
  EXPECT_EQ(a.events, b.events);
  std::filesystem::remove_all(a_saves);
  std::filesystem::remove_all(b_saves);
}

// The hero page picks the hero and the level list (or, past its eight
// entries, continue) starts the level, from a folder prepared with that progress.
TEST(Autoplay, ChoosesTheHeroAndStartsAtTheLevelThroughTheMenus) {
  if (!level_scenes_registered()) GTEST_SKIP() << "the level scenes are not registered on this branch yet";
  // The password is fixed here so that the test can open the saves the child process wrote.
  const std::string password = "e2e-start-level";
  const std::string env = "KERVALO_SAVE_PASSWORD=" + password;
  struct start {
    int hero, level;
  };
  // Level 3 is within the level list's eight entries, while level 10 is past them and goes through
  // continue.
  const start cases[] = {{12, 3}, {15, 10}};
  std::vector<std::filesystem::path> dirs;
  std::vector<std::future<run_result>> runs;
  for (const start& c : cases) {
    dirs.push_back(fresh_dir("start" + std::to_string(c.level)));
    const std::string args = "--seed 7 --max-seconds 8 --hero " + std::to_string(c.hero) + " --start-level " +
                             std::to_string(c.level);
    // The lambda owns copies of its arguments: args ends with this loop pass, and a reference to
    // dirs.back() would dangle once dirs grows.
    runs.push_back(std::async(std::launch::async, [args, d = dirs.back(), env] { return autoplay(args, d, env); }));
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const start& c = cases[i];
    run_result r = runs[i].get();
    EXPECT_TRUE(has(r, "hero " + std::to_string(c.hero) + " chosen")) << r.out;
    EXPECT_TRUE(has(r, "level " + std::to_string(c.level) + " start")) << r.out;
    // The space after the 1 matters: "level 10 start" does not contain "level 1 start", so the
    // second case can't trip this check.
    EXPECT_FALSE(has(r, "level 1 start")) << r.out;
    // the level start saved the settings: the hero played is the one chosen
    engine::save_store store({password, dirs[i] / "kervalo_"});
    shezhi_cundang s;
    auto got = store.read("shezhi_", [&](std::string_view t) { return cundang_json_duqu(t, s, "test"); });
    ASSERT_EQ(got.status, engine::save_read_status::ok) << c.level;
    EXPECT_EQ(s.juese_leixing, c.hero);
    EXPECT_EQ(s.cundang_guanka, c.level);
    // Hero ids are turned into indexes by subtracting 9: hero 12 is entry 3 and must hold "3#1",
    // hero 15 is entry 6 and must hold "6#1".
    EXPECT_EQ(s.juese_str[static_cast<std::size_t>(c.hero - 9)], std::to_string(c.hero - 9) + "#1");
    // The prepared folder must hold a file for each level below the start, counted from 0:
    // cundang0, cundang1 and cundang2 for level 3.
    for (int level = 0; level < c.level; ++level)
      EXPECT_TRUE(std::filesystem::exists(dirs[i] / "kervalo_" / ("cundang" + std::to_string(level) + ".bytes")))
          << level;
    std::filesystem::remove_all(dirs[i]);
  }
}

}  // namespace
