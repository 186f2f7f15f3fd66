// The settings and progress record, and the run record of one level slot.
// Fields carry their stored key names; the order here is the file order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/unit_rows.hpp"

struct shezhi_cundang {
  int guanka_int = 1;
  int cundang_guanka = 1;
  int yuyan_int = 0;
  int fuhuo_cishu = 3;
  float yinyue = 1.0f;
  float yinxiao = 1.0f;
  std::vector<std::string> jinengshu;
  int jinengshu_fenshu = 0;
  int zuanshi = 0;
  int jinbi_shuliang = 0;
  int juese_leixing = unit_rows::hero_first;
  int fanyi_leixing = 0;
  int riqi = 0;
  bool shezhi_zidong = false;
  bool diyici_yoxi = true;
  std::vector<std::string> juese_str;
};

struct cundang {
  std::vector<int> rouge_ins;
  std::vector<std::string> guai_rouge_fanzishuju;
  std::vector<std::string> npc_rouge_fangzishuju;
  std::vector<int> tubian_ins;
  int shengyu_shengming = 0;
  int xinzhao_shu = 0;
  int ziyou_shu = 0;
  int fantan_shu = 0;
  int xuanyun_shu = 0;
  int fanwei_shu = 0;
  int jitui_shu = 0;
  int zhiliao_shu = 0;
  int shiting_shu = 0;
  int huzhao_shu = 0;
  int tuoqiao_shu = 0;
  float dangqian_shengmingzhi = 2000.0f;
};

// --- JSON text of the records (keys in the order above)
std::string cundang_json(const shezhi_cundang& r);
std::string cundang_json(const cundang& r);
// Applies the keys the text holds (a list present replaces the list), then
// repairs values no game state can hold. False, with `r` untouched, when the
// text is not a JSON object. A key that is no field of the record is logged
// and passed over when `key_bound` (the file is sealed with its own key, so
// the key is a newer build's or a hand edit's); otherwise it refuses the text
// (another record's file in an older format). `what` names the file in log lines.
bool cundang_json_duqu(std::string_view text, shezhi_cundang& r, const std::string& what, bool key_bound = false);
bool cundang_json_duqu(std::string_view text, cundang& r, const std::string& what, bool key_bound = false);

// Levels 1-16, hero type one of the hero rows, volumes 0-1, balances not
// negative, one well-formed entry "slot#flag" per hero slot; each repair is
// logged under `what`.
void shezhi_cundang_jiancha(shezhi_cundang& r, const std::string& what);
// Health above zero (else a new record's), counters and stars not negative;
// each repair is logged under `what`.
void cundang_jiancha(cundang& r, const std::string& what);
// Hero slot entry of a new settings record: slots 0-2 unlocked.
std::string juese_str_moren(int slot);
