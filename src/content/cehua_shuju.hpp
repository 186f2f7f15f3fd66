// Designer tools: sort clips into unit templates, number the monster
// templates, and export test sheets as plain tab-separated files. Nothing in
// the game calls them; the cehua_* programs in app/ run them.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/clip.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "units/guaishuxing.hpp"

class cehua_shuju : public engine::component_of<cehua_shuju> {
public:
  std::vector<engine::text_asset> donghua_peibiao;  // zhixing reads slot 0
  std::vector<engine::clip_ptr> donghua_;           // monster clips, "<template>@<action>"
  std::vector<engine::clip_ptr> wanjia_donghua;     // hero clips, containing the template's name
  std::vector<engine::ref<engine::game_object>> game;
  int beishu_max = 3;
  int fendan = 1;
  int shuju_duoshaotiao = 10;

  // What the last donghua_fenpei handed the event builder, by template name.
  std::map<std::string, std::vector<engine::clip_ptr>> gongji_lie;
  std::map<std::string, std::vector<guaishuxing::donghua_shijian>> gongji_shijian;

  void donghua_fenpei();
  void donghua_fenpei_wanjia();
  void mingcheng();
  void zhixing();
  void paixu();

  // The sheets as text, each line ending CRLF: in "ceship" TAB separates the
  // four values, in the others each cell is followed by TAB.
  std::string mingcheng_biao();
  std::string zhixing_biao();
  static std::string paixu_biao(int t);

  struct table {
    std::vector<std::vector<std::string>> rows;
  };
  // Like the game's reader, except that only carriage returns are removed.
  static void Gettext(const std::string& file, table& juqing_strname);
  // Writes `value` unchanged to the export file of `name`; false when it could not.
  bool easy_save(const std::string& name, const std::string& value) const;

  struct save_settings {
    bool encrypt = false;
    std::filesystem::path folder;  // exports go to "<name>.csv" in it
    bool compress = false;
  };
  save_settings essetting() const;
  static constexpr const char* export_folder = "kervalo";

private:
  std::vector<guaishuxing*> units();
};
