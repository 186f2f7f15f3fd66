// Designer tool: the multiplier test sheet "ceshi".
//
//   cehua_zhixing --table <file> --persistent <folder> [--beishu-max N]
//
// Reads row 0 of the table; for each multiplier m from 1 to N - 1 and each
// non-zero column c of that row, writes one line holding row 0's value at c
// times m (in 32-bit float, printed in shortest form) in column c and "0" in
// every other column. The sheet goes to <folder>/kervalo/ceshi.csv (each cell followed by TAB, lines ending CRLF).
#include <CLI/CLI.hpp>

#include "cehua_common.hpp"
#include "engine/assets.hpp"

int main(int argc, char** argv) {
  CLI::App app{"cehua_zhixing: exports the multiplier test sheet \"ceshi\" from row 0 of a table"};
  std::filesystem::path table, persistent;
  int beishu_max = 3;
  app.add_option("--table", table, "tab-separated table; only row 0 is read")->required()->check(CLI::ExistingFile);
  app.add_option("--persistent", persistent, "persistent folder; the sheet goes to <folder>/kervalo/ceshi.csv")
      ->required();
  app.add_option("--beishu-max", beishu_max, "number of multipliers plus one (below 2: an empty sheet)");
  CLI11_PARSE(app, argc, argv);

  const auto text = engine::read_file(table);
  if (!text) {
    std::cerr << "cannot read " << table << "\n";
    return 1;
  }
  cehua_app::tool_world tw(persistent);
  tw.tools->beishu_max = beishu_max;
  tw.tools->donghua_peibiao.push_back(engine::text_asset::inline_text(table.filename().string(), *text));
  if (!tw.tools->easy_save("ceshi", tw.tools->zhixing_biao())) return 1;
  std::cout << cehua_app::export_path(persistent, "ceshi").string() << "\n";
  return 0;
}
