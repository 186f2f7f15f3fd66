/*
 * Passes colliders staying in the trigger to the owner's zidanfantan, if both still exist.
 */
#include "units/lingyu_shuxing.hpp"

#include "units/guaishuxing.hpp"
#include "units/zidan_fantan.hpp"

void lingyu_shuxing::on_trigger_stay(engine::collider& other) {
  guaishuxing* owner = gshuxing.get();
  if (!owner) return;
  if (zidan_fantan* box = owner->zidanfantan.get()) box->beigongji_qingchu_(other);
}
