// The building record a distribution group would make. Groups are never
// filled, so it is always the record every building starts from.
#include "core/fangzi_shuju.hpp"
#include "core/jingtougenzong.hpp"

std::shared_ptr<fangzi_shuju> jingtougenzong::guai_jineng_chufa(const std::shared_ptr<buff_fuzhi_fenpei_qun>&) {
  return std::make_shared<fangzi_shuju>();
}
