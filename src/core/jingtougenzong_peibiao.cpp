// Reading the design tables from their slots.
#include "core/jingtougenzong.hpp"

#include "engine/log.hpp"
#include "engine/world.hpp"

void jingtougenzong::Gettext(const engine::text_asset& file, text_table& juqing_strname) {
  // A read that gives nothing is passed on as empty text rather than skipped, so the parser still
  // runs on the table.
  auto text = world().assets().read_text(file);
  ::Gettext(text ? *text : std::string_view{}, juqing_strname);
}

void jingtougenzong::Gettext_zhongji(const engine::text_asset& file, text_table3& juqing_strname) {
  auto text = world().assets().read_text(file);
  ::Gettext_zhongji(text ? *text : std::string_view{}, juqing_strname);
}

void jingtougenzong::peibiao() {
  struct plain {
    std::size_t slot;
    text_table* table;
  };
  // Slot 4 is not read here. Slots 8 to 11 wait for the second loop because they fill text_table3
  // objects through the other parser, so donghua_peibiao must reach slot 11.
  const plain plains[] = {{0, &guai_shuxing_str},   {1, &donghua_peibiao_str},
                          {2, &jianzhu_peibiao_str}, {3, &guanka_peibiao_str},
                          {5, &jineng_shanghaishuxing_peibiao_str}, {6, &taozhuang_peibiao_str},
                          {7, &fanyi_peibiao_str}};
  for (const auto& p : plains) {
    Gettext(donghua_peibiao[p.slot], *p.table);
    engine::log_info("table slot " + std::to_string(p.slot) + " " + p.table->name + ": " +
                     std::to_string(p.table->size()) + " rows");
  }
  text_table3* orders[] = {&guaipaixu_peibiao_str1, &guaipaixu_peibiao_str2, &guaipaixu_peibiao_str3,
                           &guaipaixu_peibiao_str4};
  for (std::size_t i = 0; i < 4; ++i) {
    // The order tables sit in a row from slot 8, so i = 2 reads slot 10 into
    // guaipaixu_peibiao_str3.
    Gettext_zhongji(donghua_peibiao[8 + i], *orders[i]);
    engine::log_info("table slot " + std::to_string(8 + i) + " " + orders[i]->name + ": " +
                     std::to_string(orders[i]->size()) + " rows");
  }
}

// Any number other than 2, 3 or 4, including 0 and negatives, gives the first table, so there is a
// valid reference for every input. It refers to the manager's own table, not a copy.
text_table3& jingtougenzong::guaipaixu_peibiao_qude(int num) {
  switch (num) {
    case 2:
      return guaipaixu_peibiao_str2;
    case 3:
      return guaipaixu_peibiao_str3;
    case 4:
      return guaipaixu_peibiao_str4;
    default:
      return guaipaixu_peibiao_str1;
  }
}
