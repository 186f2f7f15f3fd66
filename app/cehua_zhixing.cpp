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
#include "command_line.hpp"
#include "engine/assets.hpp"

int main(int argc, char** argv) {
  CLI::App app{"cehua_zhixing: exports the multiplier test sheet \"ceshi\" from row 0 of a table"};
  std::filesystem::path table, persistent;
  int beishu_max = 3;
  app.add_option("--table", table, "tab-separated table; only row 0 is read")->required()->check(CLI::ExistingFile);
  app.add_option("--persistent", persistent, "persistent folder; the sheet goes to <folder>/kervalo/ceshi.csv")
      ->required();
  app.add_option("--beishu-max", beishu_max, "number of multipliers plus one (default 3; below 2: an empty sheet)");
  app.footer(
      "Only the non-zero numbers of row 0 make lines. Row 0 of every table the game ships holds the column\n"
      "headings, not numbers, so a shipped table gives an empty sheet: give a table whose row 0 holds the\n"
      "base values, for example a file holding the line \"0<TAB>2.5<TAB>0<TAB>4\".\n"
      "Example: cehua_zhixing --table base.tsv --persistent /tmp/sheets  (writes /tmp/sheets/kervalo/ceshi.csv)\n"
      "Exit codes: 0 written, 1 the table cannot be read or the sheet written, 2 a mistake on the command line.\n");
  if (int code = command_line::parse(app, argc, argv); code >= 0) return code;

  const auto text = engine::read_file(table);
  if (!text) {
    std::cerr << "cannot read " << table << "\n";
    return 1;
  }
  cehua_app::tool_world tw(persistent);
  tw.tools->beishu_max = beishu_max;
  tw.tools->donghua_peibiao.push_back(engine::text_asset::inline_text(table.filename().string(), *text));
  const std::string sheet = tw.tools->zhixing_biao();
  if (!tw.tools->easy_save("ceshi", sheet)) return 1;
  if (sheet.empty())
    std::cerr << "note: the sheet is empty: " << (beishu_max < 2 ? "--beishu-max is below 2"
                                                                  : "row 0 of the table holds no non-zero number")
              << "\n";
  std::cout << cehua_app::export_path(persistent, "ceshi").string() << "\n";
  return 0;
}
