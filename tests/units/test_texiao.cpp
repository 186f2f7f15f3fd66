/*
 * Runs the battle's visual effects in a simulated world and checks how they look and how long they
 * last. A test calls an effect through `m` or `jingtougenzong`, steps time with `seconds` or
 * `frames`, then inspects the objects made. Several calls return no object, so the tests find the
 * effect by its lifetime, scale or position. `engine::ref` handles turn false once their object is
 * destroyed, which is how lifetimes are bracketed from both sides.
 */
#include <gtest/gtest.h>

#include "combat_fixture.hpp"
#include "engine/trails.hpp"
#include "units/texie_shuxing.hpp"
#include "units/wangge_lizi.hpp"

namespace {

using engine::vec3;

class Effects : public ::testing::Test, public testing_support::combat_fixture {
protected:
  // Builds a new vector of borrowed pointers in list order on each call; `chuqiao_list` keeps
  // ownership. Call it again after an effect starts, since an older copy doesn't show growth.
  std::vector<wangge_lizi*> pool() {
    std::vector<wangge_lizi*> out;
    for (const auto& r : m->chuqiao_list) out.push_back(r.get());
    return out;
  }
};

TEST_F(Effects, numbers_show_the_size_of_the_value_grouped_by_unit_and_style) {
  guaishuxing& u = unit(0, vec3(0.0f));
  const std::size_t before = numbers();
  // A value of 0.6 must add no number, so the next check can count from the same `before`.
  m->piaoxue(&u.object(), vec3(0.0f), 0.6f, nullptr, "u1", 5, vec3(1, 0, 0));
  EXPECT_EQ(numbers(), before);
  m->piaoxue(&u.object(), vec3(0.0f), -25.0f, nullptr, "u1", 5, vec3(0, 0, 2));
  ASSERT_EQ(numbers(), before + 1);
  const engine::floating_number& n = shown().back();
  EXPECT_FLOAT_EQ(n.value, 25.0f);
  // The group is the unit id followed by the style: "u1" and 5 give "u15", and style 6 gives
  // "u16".
  EXPECT_EQ(n.group, "u15");
  EXPECT_EQ(n.drift_upwards, glm::vec2(2.0f, 3.0f));
  EXPECT_EQ(n.drift_sideways, glm::vec2(0.0f));
  m->piaoxue(&u.object(), vec3(0.0f), 10.0f, nullptr, "u1", 5, vec3(0.0f));
  m->piaoxue(&u.object(), vec3(0.0f), 10.0f, nullptr, "u1", 6, vec3(0.0f));
  // The -25 and the first 10 share group "u15", yet one entry may remain: a newer number takes the
  // place of the older one in its group.
  std::size_t same = 0;
  for (const auto& s : shown()) same += s.group == "u15";
  EXPECT_EQ(same, 1u);
  EXPECT_EQ(shown().back().group, "u16");
}

TEST_F(Effects, a_shake_with_no_direction_still_fires_downwards) {
  m->jingtou_zhendong(vec3(0.0f), 3.0f);
  // The direction has length 2 but the expected z is 0.5, the strength alone, not 2 * 0.5 = 1.
  // With a zero direction that part is 0 and the fixed -0.2 on y remains.
  m->jingtou_zhendong(vec3(0, 2, 0), 0.5f);
  ASSERT_EQ(shake->fired.size(), 2u);
  EXPECT_EQ(shake->fired[0].velocity, vec3(0.0f, -0.2f, 0.0f));
  EXPECT_EQ(shake->fired[1].velocity, vec3(0.0f, -0.2f, 0.5f));
}

TEST_F(Effects, the_dissolve_pool_grows_to_what_plays_at_once_and_reuses_the_first_finished) {
  std::vector<engine::ref<engine::game_object>> dying;
  for (int k = 0; k < 3; ++k) {
    guaishuxing& u = unit(0, vec3(float(k) * 3.0f, 0, 0));
    // The handle is taken before the death starts, so it can later tell a hidden object (still
    // true, inactive) from a destroyed one (false).
    dying.emplace_back(&u.object());
    u.guai_siwang(nullptr);
  }
  seconds(0.6f);
  ASSERT_EQ(pool().size(), 3u);
  for (const auto& d : dying) {
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->active_self());
  }
  seconds(1.0f);
  for (const auto& d : dying) EXPECT_FALSE(d) << "hidden, then destroyed as the death asked";

  // All three effects have finished by now, so the late death must restart entry 0, move it to z 9
  // and leave entry 1 inactive. A fourth entry would mean that finished effects aren't reused.
  wangge_lizi* first = pool()[0];
  guaishuxing& late = unit(0, vec3(0, 0, 9));
  late.guai_siwang(nullptr);
  seconds(0.6f);
  ASSERT_EQ(pool().size(), 3u);
  EXPECT_TRUE(first->object().active_self());
  EXPECT_FALSE(pool()[1]->object().active_self());
  EXPECT_NEAR(first->object().position().z, 9.0f, 1e-4f);
}

TEST_F(Effects, the_dissolve_fits_the_width_of_the_body) {
  auto& o = w().create_object("body");
  o.set_position(vec3(1, 2, 3));
  auto& c = o.add_component<engine::box_collider>();
  // The three sides differ, so the expected scale of 2.5 can only come from the collider's x size.
  c.size = vec3(2.5f, 1.0f, 1.0f);
  wangge_lizi* e = m->chuqiao_();
  ASSERT_NE(e, nullptr);
  e->box_tihuan(&c, &o);
  EXPECT_EQ(e->object().position(), vec3(1, 2, 3));
  EXPECT_NEAR(e->object().local_scale().y, 2.5f, 1e-4f);
  EXPECT_TRUE(e->own_system()->is_playing());

  // the mesh form takes the place and parent of the transform and sets the emitters' mesh
  auto& parent = w().create_object("holder");
  auto& t = w().create_object("mesh_at", &parent);
  t.set_position(vec3(4, 0, 0));
  auto& emitter = e->object().add_component<engine::particle_system>();
  // Replaces the effect's emitter list with one known emitter, so the mesh name set by
  // `wangge_tihuan` can be read back.
  e->ps = {&emitter};
  e->wangge_tihuan("body_mesh", &t);
  EXPECT_EQ(e->object().parent(), &parent);
  EXPECT_EQ(e->object().position(), vec3(4, 0, 0));
  EXPECT_EQ(emitter.shape_mesh, "body_mesh");
}

TEST_F(Effects, finishing_early_speeds_up_threefold_on_every_call) {
  auto& o = w().create_object("fx");
  auto& a = o.add_component<engine::particle_system>();
  a.duration = 2.0f;
  a.looping = true;
  auto& b = w().create_object("child", &o).add_component<engine::particle_system>();
  EXPECT_FLOAT_EQ(jingtougenzong::lizi_xunhuan_zhenquxiao(&o, false), 2.0f);
  // The second call multiplies again, 1 * 3 * 3 = 9, and the child system follows. Callers that
  // repeat the call therefore speed the effect up further each time.
  jingtougenzong::lizi_xunhuan_zhenquxiao(&o, false);
  EXPECT_FALSE(a.looping);
  EXPECT_FLOAT_EQ(a.simulation_speed, 9.0f);
  EXPECT_FLOAT_EQ(b.simulation_speed, 9.0f);
  // Passing true sets the speed to 1 outright; undoing a single tripling would leave 9 / 3 = 3.
  jingtougenzong::lizi_xunhuan_zhenquxiao(&o, true);
  EXPECT_TRUE(a.looping);
  EXPECT_FLOAT_EQ(a.simulation_speed, 1.0f);
  EXPECT_EQ(jingtougenzong::lizi_xunhuan_zhenquxiao(nullptr, true), 0.0f);
}

TEST_F(Effects, ring_and_cast_warning_live_as_long_as_their_timing) {
  m->quanquan_yuzhiti(vec3(1, 0, 1), 2.0f, 3.0f);
  engine::game_object* warning = m->shifa_tishi(vec3(0.0f), 2.0f);
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->local_scale(), vec3(2.0f));
  EXPECT_FALSE(warning->get_component<engine::particle_system>()->looping);
  engine::ref<engine::game_object> wr(warning);
  engine::game_object* ring = nullptr;
  // `quanquan_yuzhiti` hands nothing back here, so the ring is recognised by the lifetime 2 and
  // scale 3 passed to it.
  for (auto* p : w().find_objects_of_type<engine::particle_system>())
    if (p->start_lifetime == 2.0f && p->object().local_scale() == vec3(3.0f)) ring = &p->object();
  ASSERT_NE(ring, nullptr);
  // The ring is lifted from the given height 0 to 0.3.
  EXPECT_EQ(ring->position(), vec3(1, 0.3f, 1));
  EXPECT_EQ(ring->local_scale(), vec3(3.0f));
  engine::ref<engine::game_object> rr(ring);
  seconds(1.1f);
  EXPECT_FALSE(wr) << "the warning goes after its particle duration";
  // Total time is now 3.6 s, short of the ring's 2 + 2 = 4 s; the next step takes it to 4.2 s.
  seconds(2.5f);
  EXPECT_TRUE(rr) << "the ring stays its lifetime + 2 s";
  seconds(0.6f);
  EXPECT_FALSE(rr);
}

TEST_F(Effects, the_fall_effect_plays_on_the_special_effect_object) {
  m->jingtou_diaoxue();  // no special-effect object: nothing
  auto& o = w().create_object("texie");
  auto& t = o.add_component<texie_shuxing>();
  auto c = std::make_shared<engine::state_machine_controller>();
  for (const char* n : {"idle", "texie_diaoxue"}) c->states.push_back({n, engine::make_clip(n, 1.0f), 1.0f, ""});
  c->entry = "idle";
  auto& a = w().create_object("fall", &o).add_component<engine::state_machine>(c);
  t.animators.emplace_back(&a);
  // This link is what lets the second call reach the animator; the first call, made without it,
  // must simply return.
  m->texie = &t;
  frames(1);
  m->jingtou_diaoxue();
  EXPECT_EQ(a.current_state_name(), "texie_diaoxue");
  t.jingtou_texie();  // no entry 1 and no battle interface: nothing
}

}  // namespace

namespace {

class OneShotEffects : public ::testing::Test, public testing_support::combat_fixture {};

TEST_F(OneShotEffects, effects_follow_scale_and_go_after_their_duration) {
  auto& holder = w().create_object("holder");
  m->daoju_texiao(vec3(1, 0, 0), 26, &holder);
  ASSERT_EQ(holder.child_count(), 1u);
  engine::ref<engine::game_object> flash(holder.child(0));
  m->fanwei_buff_ins(3.0f, vec3(0, 0, 5), 20);
  engine::game_object* area = nullptr;
  // The area effect isn't returned, so it is found by its exact position, which no other effect in
  // this test uses.
  for (auto* p : w().find_objects_of_type<engine::particle_system>())
    if (p->object().position() == vec3(0, 0, 5)) area = &p->object();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->local_scale(), vec3(3.0f));
  engine::ref<engine::game_object> ar(area);
  // The two steps stop at 1.4 s and 1.6 s, on either side of the expected end at 1.5 s. The first
  // check needs both effects alive, the second needs both gone.
  seconds(1.4f);
  EXPECT_TRUE(flash && ar);
  seconds(0.2f);
  EXPECT_FALSE(flash || ar) << "gone after the particle duration + 0.5 s";
}

TEST_F(OneShotEffects, resizing_scales_trails_and_lines_and_the_bow_trail_sits_inside_the_capsule) {
  auto& shot = w().create_object("shot");
  // The trail sits on a child and the line on the shot itself, so both levels of the hierarchy are
  // covered by one resize.
  auto& trail = w().create_object("tail", &shot).add_component<engine::trail_renderer>();
  auto& line = shot.add_component<engine::line_renderer>();
  auto& sparks = shot.add_component<engine::particle_system>();
  EXPECT_EQ(m->yuzhiti_fangda(&shot, 2.0f), &shot);
  EXPECT_EQ(shot.local_scale(), vec3(2.0f));
  EXPECT_FLOAT_EQ(trail.width_multiplier, 2.0f);
  EXPECT_FLOAT_EQ(line.width_multiplier, 2.0f);
  EXPECT_TRUE(sparks.scale_with_hierarchy);

  auto& tpl = w().create_template("bow_trail");
  tpl.add_component<engine::trail_renderer>();
  // `gongji_jianying` takes its trail from slot 24, so the template must be in place before the
  // call.
  m->yibanyuzhiti[24] = &tpl;
  auto& bow = w().create_object("bow");
  bow.set_local_scale(vec3(2.0f));
  auto& cap = bow.add_component<engine::capsule_collider>();
  cap.center = vec3(0, 0.5f, 0);
  cap.height = 2.0f;
  cap.radius = 0.25f;
  m->gongji_jianying(&bow);
  ASSERT_EQ(bow.child_count(), 1u);
  // The capsule's lower end is at 0.5 - 2 / 2 = -0.5, so -0.3 lies 0.2 inside it. Position and
  // width are in local terms: the bow's scale of 2 changes neither, and the width equals the
  // radius, 0.25.
  EXPECT_NEAR(glm::distance(bow.child(0)->local_position(), vec3(0, -0.3f, 0)), 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(bow.child(0)->get_component<engine::trail_renderer>()->width_multiplier, 0.25f);
}

}  // namespace
