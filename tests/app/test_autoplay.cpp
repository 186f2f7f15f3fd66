// The bot plays whole levels through the player's controls.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "content/content.hpp"
#include "engine/world.hpp"

namespace {

struct run_result {
  int exit_code = -1;
  std::string out;
  std::vector<std::string> events;  // the bot's lines
};

run_result autoplay(const std::string& args, const std::filesystem::path& saves) {
  std::string cmd = std::string(KERVALO_BIN) + " --autoplay " + args + " --save-dir " + saves.string() + " 2>&1";
  run_result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
  int status = pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::stringstream lines(r.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("[autoplay] ", 0) == 0) r.events.push_back(line);
  return r;
}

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
  for (const char* f : {"shezhi_.bytes", "cundang1.bytes", "cundang2.bytes", "cundang3.bytes", "cundang4.bytes"})
    EXPECT_TRUE(std::filesystem::exists(a_saves / "kervalo_" / f)) << f;
  EXPECT_EQ(a.events, b.events);
  std::filesystem::remove_all(a_saves);
  std::filesystem::remove_all(b_saves);
}

}  // namespace
