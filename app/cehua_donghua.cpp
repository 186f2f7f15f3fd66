// Designer tool: sorts animation clips into unit templates' clip lists.
//
//   cehua_donghua --clips <file> --out <report> [--hero] <template> ...
//
// The clip file lists one clip per line: its name, optionally a TAB and its
// length in seconds (default 1). Monster clips are named
// "<template>@<action>"; with --hero, a clip belongs to every template whose
// name it contains. The report has one line per template and list,
// "<template><TAB><list><TAB><clip>#<clip>...", and for monsters one line per
// attack clip with the events the designer routine computes,
// "<template><TAB>events<TAB><clip><TAB><event>@<when>#...", where <when> is
// the event's point in the clip as a fraction of its length (0 to 1), as the
// clip stores it.
#include <CLI/CLI.hpp>

#include <charconv>
#include <sstream>

#include "cehua_common.hpp"
#include "command_line.hpp"
#include "core/shuzhi.hpp"
#include "engine/save_store.hpp"

namespace {

std::string joined(const clip_list& l) {
  std::string out;
  for (const engine::clip_transition& t : l) out += (out.empty() ? "" : "#") + (t.source ? t.source->name : "");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"cehua_donghua: sorts animation clips into unit templates and reports the lists"};
  std::filesystem::path clips_file, out;
  std::vector<std::string> templates;
  bool hero = false;
  app.add_option("--clips", clips_file, "clip list: a name per line, optionally TAB and length")
      ->required()
      ->check(CLI::ExistingFile);
  app.add_option("--out", out, "report file to write")->required();
  app.add_flag("--hero", hero, "sort hero clips (names containing the template's name)");
  app.add_option("templates", templates, "template names")->required();
  app.footer(
      "Monster clips (\"<template>@<action>\", the part before '@' equal to the template's name) go, by the\n"
      "words in the whole name (case matters): \"Cast Spell\" or \"Summon\" to donghua_cast, \"Die\" to\n"
      "donghua_die, \"idle\" to donghua_idle, \"Attack\" without \"Cast Spell\", \"Summon\", \"Idle\" or\n"
      "\"Once\" to the attack lists, \"Run\" to donghua_run, \"Spawn\" to donghua_spawn, \"Damage\" to\n"
      "donghua_damage, \"Walk\" to donghua_walk; \"W Root\" sends a clip nowhere, and with no run (then walk)\n"
      "clip the \"Forward\" clips stand in. A clip can go to several lists.\n"
      "Hero clips (--hero; the name contains the template's name): \"Attack\" donghua_attack, \"Die\" (not with\n"
      "\"Stay\") donghua_die, \"Combo\" donghua_attack_pounce, \"Dizzy\" donghua_cast, \"GetHit01\" and\n"
      "\"GetHit02\" donghua_damage, \"GetUp\" donghua_spawn, \"Idle_Battle\" donghua_idle, \"Victory\"\n"
      "donghua_projectile, \"Move\" donghua_run, \"Dash\" donghua_walk.\n"
      "Example: printf 'orc@Attack Projectile\\t1.2\\norc@Run\\n' > clips.txt;\n"
      "  cehua_donghua --clips clips.txt --out /tmp/orc.txt orc\n"
      "Exit codes: 0 written, 1 the clip list cannot be read or has a bad length, or the report cannot be\n"
      "written, 2 a mistake on the command line.\n");
  if (int code = command_line::parse(app, argc, argv); code >= 0) return code;

  const auto text = engine::read_file(clips_file);
  if (!text) {
    std::cerr << "cannot read " << clips_file << "\n";
    return 1;
  }
  std::vector<engine::clip_ptr> clips;
  // a list saved by a Windows editor starts with a byte-order mark, which
  // would become part of the first clip's name
  std::string_view body(*text);
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  std::istringstream lines{std::string(body)};
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    float length = 1.0f;
    const auto tab = line.find('\t');
    if (tab != std::string::npos) {
      if (!try_parse_float(line.substr(tab + 1), length) || !(length > 0.0f)) {
        std::cerr << "bad clip length in line: " << line << "\n";
        return 1;
      }
      line.resize(tab);
    }
    clips.push_back(engine::make_clip(line, length));
  }

  cehua_app::tool_world tw(out.has_parent_path() ? out.parent_path() : std::filesystem::path("."));
  for (const std::string& name : templates) tw.unit(name);
  if (hero) {
    tw.tools->wanjia_donghua = clips;
    tw.tools->donghua_fenpei_wanjia();
  } else {
    tw.tools->donghua_ = clips;
    tw.tools->donghua_fenpei();
  }

  std::string report;
  for (const auto& g : tw.tools->game) {
    guaishuxing* u = g ? g->get_component<guaishuxing>() : nullptr;
    if (!u) continue;
    const std::pair<const char*, const clip_list*> lists[] = {
        {"donghua_cast", &u->donghua_cast},       {"donghua_die", &u->donghua_die},
        {"donghua_idle", &u->donghua_idle},       {"donghua_attack", &u->donghua_attack},
        {"donghua_projectile", &u->donghua_projectile}, {"donghua_run", &u->donghua_run},
        {"donghua_spawn", &u->donghua_spawn},     {"donghua_damage", &u->donghua_damage},
        {"donghua_walk", &u->donghua_walk},       {"donghua_zalei", &u->donghua_zalei},
        {"donghua_attack_zuo", &u->donghua_attack_zuo}, {"donghua_attack_you", &u->donghua_attack_you},
        {"donghua_attack_pounce", &u->donghua_attack_pounce}};
    for (const auto& [list_name, list] : lists) report += g->name + "\t" + list_name + "\t" + joined(*list) + "\n";
    if (hero) continue;
    for (const guaishuxing::donghua_shijian& d : tw.tools->gongji_shijian[g->name]) {
      std::string events;
      for (const engine::clip_event& e : d.events)
        events += (events.empty() ? "" : "#") + e.function + "@" + float_text(e.time);
      report += g->name + "\tevents\t" + (d.clip ? d.clip->name : "") + "\t" + events + "\n";
    }
  }
  if (!engine::write_plain_file(out, report)) return 1;
  return 0;
}
