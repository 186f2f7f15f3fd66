// The world keeps world transforms, active flags, type look-ups and callback
// lists cached. These tests drive a scene through random edits (moves,
// reparenting, sibling moves, activation, destroys with slot reuse) and check
// every cached answer against a plain walk of the hierarchy, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/world.hpp"
#include "fixture.hpp"

using engine::component_of;
using engine::game_object;

namespace {

std::vector<std::string>* g_calls = nullptr;

struct base_part : component_of<base_part> {
  int tag = 0;
};
struct left_part : component_of<left_part, base_part> {};
struct right_part : component_of<right_part, base_part> {};
struct other_part : component_of<other_part> {};
// Only the look-up test below uses these, so no other test has told the world
// yet whether one is the other.
struct kept_base : component_of<kept_base> {};
struct kept_kind : component_of<kept_kind, kept_base> {};

// Records its callbacks; each kind overrides a different subset.
struct updater : component_of<updater> {
  std::string label;
  explicit updater(std::string l = "") : label(std::move(l)) {}
  void update() override {
    if (g_calls) g_calls->push_back(label + ":update");
  }
};
struct late_only : component_of<late_only> {
  std::string label;
  explicit late_only(std::string l = "") : label(std::move(l)) {}
  void late_update() override {
    if (g_calls) g_calls->push_back(label + ":late");
  }
};
struct fixed_only : component_of<fixed_only> {
  std::string label;
  explicit fixed_only(std::string l = "") : label(std::move(l)) {}
  void fixed_update() override {
    if (g_calls) g_calls->push_back(label + ":fixed");
  }
};
struct quiet : component_of<quiet> {};
struct starter : component_of<starter> {
  std::string label;
  explicit starter(std::string l = "") : label(std::move(l)) {}
  void start() override {
    if (g_calls) g_calls->push_back(label + ":start");
  }
};
// Makes a new updater during its own update: the new one waits a frame.
struct spawner : component_of<spawner> {
  bool done = false;
  void update() override {
    if (g_calls) g_calls->push_back("spawner:update");
    if (done) return;
    done = true;
    auto& o = world().create_object("spawned");
    o.add_component<updater>("spawned");
  }
};

// The uncached answers, computed the long way from local values.
engine::mat4 plain_matrix(const game_object& o) {
  engine::mat4 local = glm::translate(engine::mat4(1.0f), o.local_position()) * glm::mat4_cast(o.local_rotation()) *
                       glm::scale(engine::mat4(1.0f), o.local_scale());
  if (const game_object* p = o.parent()) return plain_matrix(*p) * local;
  return local;
}
engine::vec3 plain_position(const game_object& o) {
  if (const game_object* p = o.parent()) return engine::vec3(plain_matrix(*p) * engine::vec4(o.local_position(), 1.0f));
  return o.local_position();
}
engine::quat plain_rotation(const game_object& o) {
  if (const game_object* p = o.parent()) return glm::normalize(plain_rotation(*p) * o.local_rotation());
  return o.local_rotation();
}
engine::vec3 plain_scale(const game_object& o) {
  if (const game_object* p = o.parent()) return plain_scale(*p) * o.local_scale();
  return o.local_scale();
}
bool plain_active(const game_object& o) {
  for (const game_object* x = &o; x; x = x->parent())
    if (!x->active_self()) return false;
  return true;
}
bool plain_changed_since(const game_object& o, std::uint64_t t) {
  for (const game_object* x = &o; x; x = x->parent())
    if (x->transform_stamp() > t) return true;
  return false;
}
template <class T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Scene roots in slot order, then depth first, skipping inactive subtrees
// unless asked: the order the queries promise.
template <class T>
std::vector<T*> walked(engine::world& w, bool include_inactive) {
  std::vector<game_object*> roots;
  for (game_object* r : w.roots()) roots.push_back(r);
  std::sort(roots.begin(), roots.end(), [](auto* a, auto* b) { return a->id().index < b->id().index; });
  std::vector<T*> out;
  for (game_object* r : roots)
    for (T* t : r->get_components_in_children<T>(include_inactive)) out.push_back(t);
  return out;
}

class WorldOrderTest : public ::testing::Test, public testing_support::world_fixture {
protected:
  std::vector<std::string> calls;
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
};

TEST_F(WorldOrderTest, CachedAnswersMatchAPlainWalkThroughRandomEdits) {
  std::mt19937 rng(12345);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto real = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(rng() % 10000) / 10000.0f; };
  std::vector<engine::ref<game_object>> objs;
  auto live = [&] {
    std::vector<game_object*> out;
    for (auto& r : objs)
      if (r) out.push_back(r.get());
    return out;
  };
  auto* tmpl = &w().create_template("tmpl");
  tmpl->add_component<left_part>();
  w().create_object("tmpl-child", tmpl).add_component<right_part>();

  std::uint64_t mark = engine::transform_clock();
  for (int step = 0; step < 1500; ++step) {
    auto all = live();
    int op = all.empty() ? 0 : pick(12);
    game_object* a = all.empty() ? nullptr : all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
    game_object* b = all.empty() ? nullptr : all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
    switch (op) {
      case 0: {  // new object, maybe under another
        auto& o = w().create_object("o", pick(3) && a ? a : nullptr);
        o.set_local_position({real(-5, 5), real(-5, 5), real(-5, 5)});
        objs.emplace_back(&o);
        break;
      }
      case 1: a->set_local_position({real(-5, 5), real(-5, 5), real(-5, 5)}); break;
      case 2: a->set_local_euler({real(-180, 180), real(-180, 180), real(-180, 180)}); break;
      case 3: a->set_local_scale({real(0.5f, 2), real(0.5f, 2), real(0.5f, 2)}); break;
      case 4: a->set_parent(pick(4) ? b : nullptr, pick(2) == 0); break;
      case 5: a->set_active(!a->active_self()); break;
      case 6: a->set_sibling_index(static_cast<std::size_t>(pick(4))); break;
      case 7: {  // components of the three classes, in any order
        int k = pick(3);
        if (k == 0) a->add_component<left_part>();
        if (k == 1) a->add_component<right_part>();
        if (k == 2) a->add_component<other_part>();
        break;
      }
      case 8:
        if (auto* c = a->get_component<base_part>()) w().destroy(c);
        break;
      case 9: w().destroy(a); break;
      case 10: objs.emplace_back(&w().instantiate(*tmpl, a)); break;
      case 11: a->set_position({real(-5, 5), 0.0f, real(-5, 5)}); break;
    }
    if (pick(6) == 0) frames(1);  // ends the frame: destroys happen, slots free up

    for (game_object* o : live()) {
      ASSERT_TRUE(same_bits(o->local_to_world(), plain_matrix(*o))) << "step " << step;
      ASSERT_TRUE(same_bits(o->position(), plain_position(*o))) << "step " << step;
      ASSERT_TRUE(same_bits(o->rotation(), plain_rotation(*o))) << "step " << step;
      ASSERT_TRUE(same_bits(o->lossy_scale(), plain_scale(*o))) << "step " << step;
      engine::vec3 probe{1.0f, 2.0f, 3.0f};
      ASSERT_TRUE(same_bits(o->inverse_transform_point(probe),
                            engine::vec3(glm::inverse(plain_matrix(*o)) * engine::vec4(probe, 1.0f))));
      ASSERT_EQ(o->active_in_hierarchy(), plain_active(*o)) << "step " << step;
      ASSERT_EQ(o->transform_changed_since(mark), plain_changed_since(*o, mark)) << "step " << step;
      if (const game_object* p = o->parent()) {
        auto kids = p->children();
        auto at = std::find(kids.begin(), kids.end(), o);
        ASSERT_EQ(o->sibling_index(), static_cast<std::size_t>(at - kids.begin())) << "step " << step;
      }
    }
    if (pick(10) == 0) mark = engine::transform_clock();
    for (bool inactive : {false, true}) {
      ASSERT_EQ(w().find_objects_of_type<base_part>(inactive), walked<base_part>(w(), inactive)) << "step " << step;
      ASSERT_EQ(w().find_objects_of_type<right_part>(inactive), walked<right_part>(w(), inactive)) << "step " << step;
      ASSERT_EQ(w().find_objects_of_type<other_part>(inactive), walked<other_part>(w(), inactive)) << "step " << step;
      auto all_base = walked<base_part>(w(), inactive);
      std::vector<base_part*> east;
      for (base_part* p : all_base)
        if (p->object().position().x > 0.0f) east.push_back(p);
      ASSERT_EQ(w().find_objects_of_type_if<base_part>([](const base_part& p) { return p.object().position().x > 0.0f; },
                                                       inactive),
                east)
          << "step " << step;
      ASSERT_EQ(w().find_object_of_type<base_part>(inactive), all_base.empty() ? nullptr : all_base.front());
    }
  }
  // templates never show up in queries
  for (base_part* p : w().find_objects_of_type<base_part>(true)) EXPECT_FALSE(p->object().is_template());
}

// The world keeps each query's scene order between look-ups; each edit here
// must show in the next answer.
TEST_F(WorldOrderTest, KeptLookUpOrderFollowsEveryEdit) {
  // a class whose every instance died before it was ever asked about
  w().create_object("gone").add_component<kept_kind>();
  w().destroy(w().find("gone"));
  frames(1);
  EXPECT_TRUE(w().find_objects_of_type<kept_base>().empty());
  auto& a = w().create_object("a");
  auto& b = w().create_object("b");
  auto* ka = &a.add_component<kept_kind>();
  EXPECT_EQ(w().find_objects_of_type<kept_base>(), std::vector<kept_base*>{ka});

  auto& a1 = w().create_object("a1", &a);
  auto& a2 = w().create_object("a2", &a);
  auto* k2 = &a2.add_component<kept_kind>();
  auto* k1 = &a1.add_component<kept_kind>();
  auto* kb = &b.add_component<kept_kind>();
  EXPECT_EQ(w().find_objects_of_type<kept_base>(), (std::vector<kept_base*>{ka, k1, k2, kb}));
  a2.set_sibling_index(0);
  EXPECT_EQ(w().find_objects_of_type<kept_base>(), (std::vector<kept_base*>{ka, k2, k1, kb}));
  a.set_parent(&b);
  EXPECT_EQ(w().find_objects_of_type<kept_base>(), (std::vector<kept_base*>{kb, ka, k2, k1}));
  a2.set_parent(nullptr);  // a root of its own, after b in slot order
  EXPECT_EQ(w().find_objects_of_type<kept_base>(), (std::vector<kept_base*>{kb, ka, k1, k2}));
  a.set_active(false);
  EXPECT_EQ(w().find_objects_of_type<kept_base>(), (std::vector<kept_base*>{kb, k2}));
  EXPECT_EQ(w().find_objects_of_type<kept_base>(true), (std::vector<kept_base*>{kb, ka, k1, k2}));
  w().destroy(kb);
  frames(1);
  EXPECT_EQ(w().find_object_of_type<kept_base>(), k2);
}

TEST_F(WorldOrderTest, CallbacksKeepCreationOrderAndReachOnlyWhatHasThem) {
  auto& a = w().create_object("a");
  a.add_component<updater>("a");
  a.add_component<quiet>();
  auto& b = w().create_object("b");
  b.add_component<late_only>("b");
  b.add_component<fixed_only>("b");
  auto& c = w().create_object("c");
  auto& cu = c.add_component<updater>("c");
  c.add_component<spawner>();
  // physics steps fall between frames at their own rate: left out here
  auto per_frame = [&] {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c != "b:fixed") out.push_back(c);
    return out;
  };
  frames(2);
  // frame 1 spawns; frame 2 the spawned updater has started and updates last
  EXPECT_EQ(per_frame(), (std::vector<std::string>{"a:update", "c:update", "spawner:update", "b:late", "a:update",
                                                   "c:update", "spawner:update", "spawned:update", "b:late"}));

  // a disabled or hidden component keeps its place when it comes back
  calls.clear();
  cu.set_enabled(false);
  a.set_active(false);
  frames(1);
  EXPECT_EQ(per_frame(), (std::vector<std::string>{"spawner:update", "spawned:update", "b:late"}));
  calls.clear();
  cu.set_enabled(true);
  a.set_active(true);
  frames(1);
  EXPECT_EQ(per_frame(), (std::vector<std::string>{"a:update", "c:update", "spawner:update", "spawned:update", "b:late"}));

  // fixed updates run once per physics step, also after many frames
  calls.clear();
  w().run_for(1.0f);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "b:fixed"), 50);
}

// Started components that are switched off or hidden are passed over by
// their slots' copies of those flags: every way back (enabled, the object
// or a parent shown) must bring each callback back.
TEST_F(WorldOrderTest, StartedComponentsComeBackToEveryList) {
  auto& parent = w().create_object("parent");
  auto& kid = w().create_object("kid", &parent);
  kid.add_component<updater>("kid");
  kid.add_component<late_only>("kid");
  auto& lone = w().create_object("lone");
  auto& late = lone.add_component<late_only>("lone");
  auto& fixed = lone.add_component<fixed_only>("lone");
  auto& up = lone.add_component<updater>("lone");
  auto& model = w().create_template("model");
  model.add_component<updater>("copy");
  auto& copy = w().instantiate(model);
  frames(1);
  calls.clear();
  parent.set_active(false);
  late.set_enabled(false);
  fixed.set_enabled(false);
  up.set_enabled(false);
  copy.set_active(false);
  w().run_for(0.1f);
  EXPECT_TRUE(calls.empty());
  parent.set_active(true);
  late.set_enabled(true);
  fixed.set_enabled(true);
  up.set_enabled(true);
  copy.set_active(true);
  calls.clear();
  w().run_for(0.1f);
  for (const char* c : {"kid:update", "kid:late", "lone:update", "lone:late", "lone:fixed", "copy:update"})
    EXPECT_NE(std::find(calls.begin(), calls.end(), c), calls.end()) << c;
}

// Components waiting to start are passed over while switched off or hidden:
// each way back (enabled, its object or a parent shown, a fresh component in
// a reused slot) must still start them on the next frame.
TEST_F(WorldOrderTest, WaitingComponentsStartWhenTheyComeBack) {
  auto& off = w().create_object("off").add_component<starter>("off");
  off.set_enabled(false);
  // a copy of a switched-off component comes switched off
  auto& model = w().create_template("model");
  model.add_component<starter>("copy").set_enabled(false);
  auto& copy = *w().instantiate(model).get_component<starter>();
  auto& hidden = w().create_object("hidden");
  hidden.set_active(false);
  hidden.add_component<starter>("hidden");
  auto& parent = w().create_object("parent");
  parent.set_active(false);
  w().create_object("child", &parent).add_component<starter>("child");
  auto& doomed = w().create_object("doomed").add_component<starter>("doomed");
  doomed.set_enabled(false);
  frames(1);
  EXPECT_TRUE(calls.empty());
  const auto doomed_index = doomed.id().index;
  w().destroy(&doomed);
  frames(1);
  // the freed slot is taken by the next component made
  auto& fresh = w().create_object("fresh").add_component<starter>("fresh");
  EXPECT_EQ(fresh.id().index, doomed_index);
  frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"fresh:start"}));
  calls.clear();
  off.set_enabled(true);
  copy.set_enabled(true);
  hidden.set_active(true);
  parent.set_active(true);
  frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"off:start", "copy:start", "hidden:start", "child:start"}));
}

}  // namespace
