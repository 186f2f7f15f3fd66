// Reading a wide table the size of the skill table, and parsing its cells.
#include <benchmark/benchmark.h>

#include <string>

#include "core/biao.hpp"
#include "core/shuzhi.hpp"

namespace {

// Each cell is a number below 1000 with a fraction: row 42, column 3 gives (1302 + 21) % 1000 =
// 323, written "323.5".
std::string wide_table(int rows, int cols) {
  std::string t;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (c) t += '\t';
      t += std::to_string((r * 31 + c * 7) % 1000) + ".5";
    }
    t += '\n';
  }
  return t;
}

void BM_Gettext(benchmark::State& state) {
  std::string text = wide_table(static_cast<int>(state.range(0)), 220);
  // Kept outside the loop, so every pass parses into the same table object.
  text_table table;
  for (auto _ : state) {
    Gettext(text, table);
    benchmark::DoNotOptimize(table.rows.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Gettext)->Arg(100)->Arg(800);

void BM_CellFloat(benchmark::State& state) {
  text_table table;
  Gettext(wide_table(100, 220), table);
  for (auto _ : state) {
    float sum = 0;
    // Row 42 exists because the table has 100 rows, and columns 0-199 lie within its 220; the sum
    // keeps the parsed values in use.
    for (std::size_t c = 0; c < 200; ++c) sum += table.cell_float(42, c);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_CellFloat);

}  // namespace
