// The settings and progress record, and the run record of one level slot.
// Fields carry their stored key names; the order here is the file order.
#pragma once
#include <string>
#include <vector>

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
  int juese_leixing = 9;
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
