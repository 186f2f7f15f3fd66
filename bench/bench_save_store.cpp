// Save files as the game uses them: start-up reads the settings and every run
// record; the victory save writes one run record and the settings.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/json_record.hpp"
#include "engine/save_store.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int run_records = 17;

engine::save_settings bench_settings() {
  engine::save_settings s;
  s.password = "bench-password";
  s.folder = fs::temp_directory_path() / ("kervalo_bench_saves_" + std::to_string(::getpid()));
  return s;  // the game's key-derivation count
}

const std::string run_json =
    R"({"rouge_ins":[171,205,300],"guai_rouge_fanzishuju":["a"],"npc_rouge_fangzishuju":[],"tubian_ins":[],)"
    R"("shengyu_shengming":0,"xinzhao_shu":2,"ziyou_shu":0,"fantan_shu":1,"xuanyun_shu":0,"fanwei_shu":0,)"
    R"("jitui_shu":0,"zhiliao_shu":0,"shiting_shu":0,"huzhao_shu":0,"tuoqiao_shu":0,"dangqian_shengmingzhi":1500.0})";
const std::string settings_json = R"({"guanka_int":16,"cundang_guanka":16,"jinbi_shuliang":250})";

void fill_folder(const engine::save_settings& s) {
  fs::remove_all(s.folder);
  engine::save_store store(s);
  store.write("shezhi_", settings_json);
  for (int i = 0; i < run_records; ++i) store.write("cundang" + std::to_string(i), run_json);
}

// A fresh process: nothing derived yet.
void BM_StartupReadsSettingsAndSeventeenRunRecords(benchmark::State& state) {
  auto s = bench_settings();
  fill_folder(s);
  for (auto _ : state) {
    engine::forget_save_keys();
    engine::save_store store(s);
    int ok = store.read("shezhi_", engine::is_json_object).status == engine::save_read_status::ok;
    for (int i = 0; i < run_records; ++i)
      ok += store.read("cundang" + std::to_string(i), engine::is_json_object).status == engine::save_read_status::ok;
    if (ok != run_records + 1) state.SkipWithError("a save did not open");
  }
  fs::remove_all(s.folder);
}
BENCHMARK(BM_StartupReadsSettingsAndSeventeenRunRecords)->Unit(benchmark::kMillisecond);

// Later in the same process, as the victory screen opens.
void BM_VictorySave(benchmark::State& state) {
  auto s = bench_settings();
  fill_folder(s);
  engine::save_store store(s);
  for (auto _ : state) {
    bool ok = store.write("cundang5", run_json) && store.write("shezhi_", settings_json);
    if (!ok) state.SkipWithError("a save failed");
  }
  fs::remove_all(s.folder);
}
BENCHMARK(BM_VictorySave)->Unit(benchmark::kMillisecond);

}  // namespace
