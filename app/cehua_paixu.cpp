// Designer tool: the four monster-order sheets "ceshi20" to "ceshi23".
//
//   cehua_paixu --persistent <folder>
//
// Each sheet has 12 lines of nine cells: cell 0 holds nine '#'-separated
// entries (16 or 0), cells 1-8 sixteen entries of running monster ids. The
// sheets go to <folder>/kervalo/ceshi2<t>.csv (each cell followed by TAB,
// lines ending CRLF), in the layout of the game's monster-order tables.
#include <CLI/CLI.hpp>

#include "cehua_common.hpp"
#include "command_line.hpp"

int main(int argc, char** argv) {
  CLI::App app{"cehua_paixu: exports the four monster-order test sheets \"ceshi20\"..\"ceshi23\""};
  std::filesystem::path persistent;
  app.add_option("--persistent", persistent, "persistent folder; sheets go to <folder>/kervalo/")->required();
  app.footer(
      "Each sheet has 12 lines of nine cells in the layout of the game's monster-order tables\n"
      "(tables/08_guaipaixu_1.tsv to 11_guaipaixu_4.tsv); it reads no input.\n"
      "Example: cehua_paixu --persistent /tmp/sheets  (writes /tmp/sheets/kervalo/ceshi20.csv .. ceshi23.csv)\n"
      "Exit codes: 0 written, 1 a sheet could not be written, 2 a mistake on the command line.\n");
  if (int code = command_line::parse(app, argc, argv); code >= 0) return code;

  cehua_app::tool_world tw(persistent);
  for (int t = 0; t < 4; ++t) {
    const std::string name = "ceshi2" + std::to_string(t);
    if (!tw.tools->easy_save(name, cehua_shuju::paixu_biao(t))) return 1;
    std::cout << cehua_app::export_path(persistent, name).string() << "\n";
  }
  return 0;
}
