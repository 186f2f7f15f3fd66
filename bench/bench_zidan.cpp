// One frame of a busy room: 300 live projectiles bouncing between the walls
// of a 40 x 40 room and through 30 units, every contact handled.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/content.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/collider.hpp"
#include "engine/log.hpp"
#include "engine/physics.hpp"
#include "engine/random.hpp"
#include "engine/rigid_body.hpp"
#include "engine/world.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"
#include "units/zidan_shuxing.hpp"

namespace {

using J = jingtougenzong;
namespace L = jineng_lie;

void wall(engine::world& w, engine::vec3 centre, engine::vec3 size) {
  auto& o = w.create_object("wall");
  o.layer = J::lay_int_weiqiang;
  o.set_position(centre);
  o.add_component<engine::box_collider>().size = size;
}

void BM_projectiles_in_a_room(benchmark::State& state) {
  engine::log_capture quiet;
  engine::world w;
  // The generator is replaced before g is fetched and before the first position is drawn, so the
  // layout comes from seed 7 and not from chance.
  engine::set_global_random(std::make_unique<engine::seeded_rng>(7));
  content::apply_layer_collisions(engine::physics::of(w));
  auto& m = w.create_object("jingtougenzong").add_component<jingtougenzong>();
  // The shots below fetch gongji_moban(1) from m, so the templates must exist by then.
  content::make_attack_templates(w, m);
  wall(w, {0, 1, 20}, {40, 4, 1});
  wall(w, {0, 1, -20}, {40, 4, 1});
  wall(w, {20, 1, 0}, {1, 4, 40});
  wall(w, {-20, 1, 0}, {1, 4, 40});

  auto& unit_tpl = w.create_template("unit");
  auto& cap = unit_tpl.add_component<engine::capsule_collider>();
  cap.center = engine::vec3(0, 1, 0);
  auto& rb = unit_tpl.add_component<engine::rigid_body>();
  // The room has no floor. A kinematic body is not pulled down by gravity, so the units stay at y
  // = 0.
  rb.is_kinematic = true;
  unit_tpl.add_component<guaishuxing>();
  engine::rng& g = engine::global_random();
  for (int i = 0; i < 30; ++i) {
    auto& u = w.instantiate(unit_tpl, engine::vec3(g.range(-16.0f, 16.0f), 0.0f, g.range(-16.0f, 16.0f)),
                            engine::identity_rotation());
    u.get_component<guaishuxing>()->dangqian_shengmingzhi = 1e9f;
  }

  auto jiti = std::make_shared<std::vector<float>>(L::count, 0.0f);
  auto rec = m.buff_fuzhi(jiti, engine::vec3(0.0f), 900);
  // The first entry spells out std::pair so that the braced entries after it can take its type.
  for (auto [c, v] : {std::pair{L::speed, 8.0f}, {L::lifetime, 1e6f}, {L::persistent, 1.0f}, {L::undying, 1.0f},
                      {L::rehit_interval, 0.5f}, {L::move_mode, 3.0f}, {L::move_period, 0.5f}, {L::chance, 100.0f}})
    rec->set_lie(c, v);
  rec->jiti_str[0] = "0&1";
  for (int i = 0; i < 300; ++i) {
    // Starts lie within 17 of the centre, short of the walls' inner faces at 19.5. The aim keeps y
    // = 1, so the shots start level, and it is offset by up to 1 in x and z, which spreads the
    // directions all round. The 300 shots share one rec.
    engine::vec3 from(g.range(-17.0f, 17.0f), 1.0f, g.range(-17.0f, 17.0f));
    engine::vec3 aim = from + engine::vec3(g.range(-1.0f, 1.0f), 0.0f, g.range(-1.0f, 1.0f));
    m.lizi_jiguang_zidan_shanghai(m.gongji_moban(1), from, 1.0f, J::lay_int_play_wuqi, nullptr, nullptr, nullptr, aim,
                                  {}, nullptr, rec, engine::vec3(0.0f));
  }
  for (int i = 0; i < 60; ++i) w.step(1.0f / 60.0f);  // past the speed ramp
  for (auto _ : state) w.step(1.0f / 60.0f);
  // Counted after the timed steps: a figure below 300 tells that projectiles were lost and the
  // later frames were lighter.
  state.counters["projectiles"] = static_cast<double>(w.find_objects_of_type<zidan_shuxing>().size());
}
BENCHMARK(BM_projectiles_in_a_room)->Unit(benchmark::kMillisecond);

}  // namespace
