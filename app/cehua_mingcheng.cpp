// Designer tool: numbers monster templates and exports the sheet "ceship".
//
//   cehua_mingcheng --persistent <folder> <template>[:ranged] ...
//
// Templates are numbered 50, 51, ... in the order given (printed as
// "<name><TAB><number>"). A template marked ":ranged" counts as ranged (it has
// a projectile clip). Each line of <folder>/kervalo/ceship.csv holds, separated
// by TAB, the name, the kind ("0" melee, "1" ranged) and the two values of the
// template's size word ("xiao", "zhong", "da" or "boss"); a name with none is
// listed with empty values, one with several takes the first (both logged).
// A name holding a TAB or a line end is refused and nothing is written.
#include <CLI/CLI.hpp>

#include "cehua_common.hpp"
#include "command_line.hpp"
#include "core/shuzhi.hpp"

int main(int argc, char** argv) {
  CLI::App app{"cehua_mingcheng: numbers monster templates and exports the sheet \"ceship\""};
  std::filesystem::path persistent;
  std::vector<std::string> templates;
  app.add_option("--persistent", persistent, "persistent folder; the sheet goes to <folder>/kervalo/ceship.csv")
      ->required();
  app.add_option("templates", templates, "template names, in order; append :ranged for a ranged one")->required();
  app.footer(
      "Templates are numbered 50, 51, ... in the order given; each name should hold exactly one of the size\n"
      "words xiao, zhong, da, boss (a name with none gets empty values, one with several the first).\n"
      "Example: cehua_mingcheng --persistent /tmp/sheets orc_xiao goblin_da:ranged troll_boss\n"
      "  (prints each name and its number, writes /tmp/sheets/kervalo/ceship.csv)\n"
      "Exit codes: 0 written, 1 the sheet could not be written, 2 a mistake on the command line.\n");
  if (int code = command_line::parse(app, argc, argv); code >= 0) return code;

  const std::string mark = ":ranged";
  for (std::string& name : templates) {
    // names pasted from a file saved by a Windows editor bring its
    // byte-order mark and CRLF endings
    if (name.rfind("\xEF\xBB\xBF", 0) == 0) name.erase(0, 3);
    while (!name.empty() && name.back() == '\r') name.pop_back();
  }
  // TAB and line ends separate the sheet's cells and lines, so such a name
  // would break every line after it; nothing is written
  for (const std::string& name : templates)
    if (name.find_first_of("\t\n\r") != std::string::npos) {
      std::cerr << "cehua_mingcheng: the name \"" << log_excerpt(name)
                << "\" holds a TAB or a line end, which the sheet cannot hold; nothing written\n";
      return 2;
    }

  cehua_app::tool_world tw(persistent);
  for (std::string name : templates) {
    const bool ranged = name.size() > mark.size() && name.compare(name.size() - mark.size(), mark.size(), mark) == 0;
    if (ranged) name.resize(name.size() - mark.size());
    guaishuxing& u = tw.unit(name);
    if (ranged) u.donghua_projectile.push_back(engine::clip_transition{engine::make_clip(name + "@Projectile", 1.0f)});
  }
  if (!tw.tools->easy_save("ceship", tw.tools->mingcheng_biao())) return 1;
  for (const auto& g : tw.tools->game)
    if (const guaishuxing* u = g ? g->get_component<guaishuxing>() : nullptr)
      std::cout << g->name << "\t" << u->guai_leixing << "\n";
  return 0;
}
