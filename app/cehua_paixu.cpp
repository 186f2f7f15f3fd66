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

int main(int argc, char** argv) {
  CLI::App app{"cehua_paixu: exports the four monster-order test sheets \"ceshi20\"..\"ceshi23\""};
  std::filesystem::path persistent;
  app.add_option("--persistent", persistent, "persistent folder; sheets go to <folder>/kervalo/")->required();
  CLI11_PARSE(app, argc, argv);

  cehua_app::tool_world tw(persistent);
  for (int t = 0; t < 4; ++t) {
    const std::string name = "ceshi2" + std::to_string(t);
    if (!tw.tools->easy_save(name, cehua_shuju::paixu_biao(t))) return 1;
    std::cout << cehua_app::export_path(persistent, name).string() << "\n";
  }
  return 0;
}
