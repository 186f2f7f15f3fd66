// The names the attack clips' events carry, bound to the unit's phase operations.
#include "units/guaishuxing.hpp"

// Gives the lookup from an event name in a clip to the method that handles it: an event called
// "_Smash_kaishi" leads to the member function of that name. The table holds member pointers and
// no unit, so one table serves every unit, and the caller supplies the unit to run the method on.
const engine::event_table<guaishuxing>& guaishuxing::clip_events() {
  // Built once, on the first call, and constant afterwards. The keys are plain strings that the
  // compiler cannot check against the clips, so renaming a method must leave its key as the clips
  // spell it. Leading underscores count: "_jiguang_kaishi" and "zhen_jiguang_kaishi" are separate
  // entries with separate handlers.
  static const engine::event_table<guaishuxing> table{
      {"_gongji_kaishi", &guaishuxing::_gongji_kaishi},
      {"_gongji_jieshu", &guaishuxing::_gongji_jieshu},
      {"_Pounce_kaishi", &guaishuxing::_Pounce_kaishi},
      {"_Pounce_zhong", &guaishuxing::_Pounce_zhong},
      {"_Pounce_jieshu", &guaishuxing::_Pounce_jieshu},
      {"_Smash_kaishi", &guaishuxing::_Smash_kaishi},
      {"_Smash_jieshu", &guaishuxing::_Smash_jieshu},
      {"_jump_kaishi", &guaishuxing::_jump_kaishi},
      {"_jump_zhong", &guaishuxing::_jump_zhong},
      {"_jump_jieshu", &guaishuxing::_jump_jieshu},
      {"_spin_kaishi", &guaishuxing::_spin_kaishi},
      {"_spin_zhong", &guaishuxing::_spin_zhong},
      {"_spin_jieshu", &guaishuxing::_spin_jieshu},
      {"_jiguang_jieshu", &guaishuxing::_jiguang_jieshu},
      {"jinzhan_kaishi", &guaishuxing::jinzhan_kaishi},
      {"jinzhan_youshou", &guaishuxing::jinzhan_youshou},
      {"jinzhan_zuoshou", &guaishuxing::jinzhan_zuoshou},
      {"jinzhan_youshou_xuanzhuan", &guaishuxing::jinzhan_youshou_xuanzhuan},
      {"gongjian_kaishi", &guaishuxing::gongjian_kaishi},
      {"gongjian_jieshu", &guaishuxing::gongjian_jieshu},
      // ranged, beam, charged and cast phases
      {"_gongji_yuancheng_kaishi", &guaishuxing::_gongji_yuancheng_kaishi},
      {"_gongji_yuancheng_jieshu", &guaishuxing::_gongji_yuancheng_jieshu},
      {"jinzhan_zuoshou_xuanzhuan", &guaishuxing::jinzhan_zuoshou_xuanzhuan},
      {"dulongzhuan_kaishi", &guaishuxing::dulongzhuan_kaishi},
      {"dulongzhuan_zhong", &guaishuxing::dulongzhuan_zhong},
      {"dulongzhuan_jieshu", &guaishuxing::dulongzhuan_jieshu},
      {"_jiguang_kaishi", &guaishuxing::_jiguang_kaishi},
      {"_jiguang_zhong", &guaishuxing::_jiguang_zhong},
      {"zhen_jiguang_kaishi", &guaishuxing::zhen_jiguang_kaishi},
      {"zhen_jiguang_zhong", &guaishuxing::zhen_jiguang_zhong},
      {"zhen_jiguang_jieshu", &guaishuxing::zhen_jiguang_jieshu},
      {"_xulipao_kaishi", &guaishuxing::_xulipao_kaishi},
      {"_xulipao_jieshu", &guaishuxing::_xulipao_jieshu},
      {"_cast_kaishi", &guaishuxing::_cast_kaishi},
      {"_cast_jieshu", &guaishuxing::_cast_jieshu},
  };
  // The reference stays valid after the call, since the static table lives until the program ends.
  return table;
}
