// Runs the kervalo executable the way a player or CI would.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <algorithm>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/save_store.hpp"

namespace {

struct run_result {
  int exit_code;
  std::string out;
};

run_result run_kervalo(const std::string& env, const std::string& args) {
  std::string cmd = env + " " + std::string(KERVALO_BIN) + " " + args + " 2>&1";
  run_result r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
  int status = pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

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
  for (int slot : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11})
    EXPECT_NE(r.out.find("table slot " + std::to_string(slot) + " "), std::string::npos) << slot;
  EXPECT_NE(r.out.find("start-up finished"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ran 120 frames"), std::string::npos) << r.out;
  std::filesystem::remove_all(saves);
}

TEST(Kervalo, MissingOrEmptyDataFolderExitsWithCode2AndOneLine) {
  auto empty = temp_dir("empty");
  for (const std::string& dir : {empty.string(), empty.string() + "/nowhere"}) {
    auto r = run_kervalo("", "--data " + dir);
    EXPECT_EQ(r.exit_code, 2) << r.out;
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
    std::filesystem::copy(KERVALO_DATA_DIR, data, std::filesystem::copy_options::recursive);
    const auto table = data / "tables" / c.table;
    std::filesystem::remove(table);
    if (std::string(c.kind) == "pipe") ASSERT_EQ(::mkfifo(table.c_str(), 0600), 0);
    if (std::string(c.kind) == "folder") std::filesystem::create_directory(table);
    if (std::string(c.kind) == "device") std::filesystem::create_symlink("/dev/null", table);
    auto r = run_kervalo("timeout 60", "--data " + data.string());
    EXPECT_EQ(r.exit_code, 2) << r.out;
    EXPECT_NE(r.out.find(std::string("has no readable table tables/") + c.table), std::string::npos) << r.out;
    std::filesystem::remove_all(data);
  }
}

TEST(Kervalo, LoadsTheSavesFoundInTheSaveFolder) {
  auto saves = temp_dir("resume");
  const std::string password = "e2e-password-77";
  engine::save_store store({password, saves / "kervalo_"});
  ASSERT_TRUE(store.write("shezhi_", R"({"guanka_int":3,"cundang_guanka":3,"jinbi_shuliang":250})"));
  auto r = run_kervalo("KERVALO_SAVE_PASSWORD=" + password, "--max-seconds 1 --save-dir " + saves.string());
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("settings: resume level 3, coins 250"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(password), std::string::npos) << "the password is never printed";
  std::filesystem::remove_all(saves);
}

TEST(Kervalo, ACorruptSettingsFileIsSetAsideAndTheGameRunsOnFromTheDefaults) {
  auto saves = temp_dir("corrupt");
  std::filesystem::create_directories(saves / "kervalo_");
  std::ofstream(saves / "kervalo_" / "shezhi_.bytes", std::ios::binary) << "KVSV\x01 not really a save file at all";
  auto r = run_kervalo("", "--max-seconds 1 --save-dir " + saves.string());
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("save shezhi_: the file"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("set aside as shezhi_.bytes.bad"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("settings: resume level 1, coins 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("start-up finished"), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::exists(saves / "kervalo_" / "shezhi_.bytes.bad"));
  EXPECT_FALSE(std::filesystem::exists(saves / "kervalo_" / "shezhi_.bytes"));
  std::filesystem::remove_all(saves);
}

}  // namespace
