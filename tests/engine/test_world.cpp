/*
 * Checks the life cycle of objects and components, the handles that refer to them, templates,
 * scene loads, routines and systems added during a step. Test components and coroutines report
 * what happened by appending strings to a vector reached through a global pointer, or by counting
 * through a pointer to a test's local. The fixtures set the global pointers before each test and
 * clear them afterwards. Several checks depend on destruction and scene loads being deferred to
 * the end of a frame, so tests step the world before looking at the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.hpp"
#include "fixture.hpp"

using engine::component_of;
using engine::game_object;
using engine::ref;

namespace {

// The vector belongs to the fixture class and dies before the world fixture, which is its base.
// Clearing this pointer in TearDown keeps callbacks that come later from writing to a dead vector.
std::vector<std::string>* g_events = nullptr;

// Writes each callback as "label:event", so one list shows the order across objects. The label is
// ordinary component state and is therefore carried over to instantiated copies.
struct recorder : component_of<recorder> {
  std::string label;
  int value = 0;
  explicit recorder(std::string l = "") : label(std::move(l)) {}
  void note(const char* what) {
    if (g_events) g_events->push_back(label + ":" + what);
  }
  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }
};

// Counts through an outside pointer because the component itself is gone when the test reads the
// result.
struct counter : component_of<counter> {
  int destroys = 0;
  int* sink = nullptr;
  void on_destroy() override {
    if (sink) ++*sink;
  }
};

class WorldTest : public ::testing::Test, public testing_support::world_fixture {
protected:
  std::vector<std::string> events;
  void SetUp() override { g_events = &events; }
  void TearDown() override { g_events = nullptr; }
  int index_of(const std::string& e) const {
    for (std::size_t i = 0; i < events.size(); ++i)
      if (events[i] == e) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(WorldTest, CallbackOrderAcrossTheFirstFrames) {
  auto& a = w().create_object("a");
  a.add_component<recorder>("a");
  auto& b = w().create_object("b");
  b.add_component<recorder>("b");
  // awake and enable happen at once; nothing else before the first frame
  EXPECT_EQ(events, (std::vector<std::string>{"a:awake", "a:enable", "b:awake", "b:enable"}));
  frames(1);
  // every start comes before any update, in creation order
  EXPECT_LT(index_of("b:start"), index_of("a:update"));
  EXPECT_LT(index_of("a:start"), index_of("b:start"));
  // Emptied so that index 0 below means the first event of the frame in which a is destroyed.
  events.clear();

  w().destroy(&a);
  EXPECT_TRUE(w().find("a"));  // still there until the frame ends
  frames(1);
  EXPECT_EQ(index_of("a:update"), 0);  // it still updated in its last frame
  // Checked before the comparison, because a missing event gives -1 and would pass as being
  // earlier.
  EXPECT_NE(index_of("a:disable"), -1);
  EXPECT_LT(index_of("a:disable"), index_of("a:destroy"));
  EXPECT_EQ(w().find("a"), nullptr);
}

TEST_F(WorldTest, DestroyRunsOnDestroyOnceWithChildren) {
  int destroyed = 0;
  auto& parent = w().create_object("parent");
  auto& child = w().create_object("child", &parent);
  parent.add_component<counter>().sink = &destroyed;
  child.add_component<counter>().sink = &destroyed;
  w().destroy(&parent);
  // Three requests cover two objects: the parent twice, and the child both directly and through
  // its parent. Each on_destroy must still run just once.
  w().destroy(&parent);
  w().destroy(&child);
  frames(2);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(w().object_count(), 0u);
}

TEST_F(WorldTest, TimedDestroyWaitsGameTime) {
  auto& o = w().create_object("o");
  ref<game_object> h(&o);
  w().destroy(&o, 0.5f);
  // Looks on both sides of the 0.5 s limit: at 0.4 s the object still stands, at 0.6 s it is gone.
  seconds(0.4f);
  EXPECT_TRUE(h);
  seconds(0.2f);
  EXPECT_FALSE(h);
}

TEST_F(WorldTest, HandlesReadNoneAfterDestroyEvenWhenSlotsAreReused) {
  auto& o = w().create_object("o");
  auto& r = o.add_component<recorder>("o");
  ref<game_object> ho(&o);
  ref<recorder> hr(&r);
  // Converting to a handle of the base type must keep tracking the same component, so this one has
  // to go empty together with hr.
  ref<engine::component> hbase = hr;
  ASSERT_TRUE(ho && hr && hbase);
  EXPECT_EQ(hr.get(), &r);
  w().destroy(&o);
  frames(1);
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hr);
  EXPECT_FALSE(hbase);
  // the freed slots are reused by the next objects; old handles stay none
  auto& n = w().create_object("n");
  n.add_component<recorder>("n");
  // Shows that the slot really was reused; without this, the checks below would not prove that an
  // old handle can tell the new occupant from the old one.
  EXPECT_EQ(n.id().index, ho.id().index);
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hr);
  EXPECT_FALSE(ref<game_object>());
}

TEST_F(WorldTest, HandlesFromAnEarlierWorldReadNone) {
  ref<game_object> old(&w().create_object("o"));
  {
    // The first world and its object still exist here. The handle must read none all the same, and
    // must not be taken for a handle to an object of the second world.
    engine::world other;
    other.create_object("x");
    EXPECT_FALSE(old);
  }
}

TEST_F(WorldTest, InstantiateCopiesHierarchyAndComponentState) {
  auto& tpl = w().create_template("enemy");
  tpl.layer = 13;
  tpl.tag = "guai";
  tpl.add_component<recorder>("tpl").value = 42;
  // Creating an object under a template makes it part of the template, so it gets no callbacks
  // either.
  auto& arm = w().create_object("arm", &tpl);
  arm.set_local_position({1, 2, 3});
  arm.add_component<recorder>("arm").value = 7;
  EXPECT_TRUE(arm.is_template());
  EXPECT_TRUE(events.empty()) << "templates never receive callbacks";
  EXPECT_EQ(w().find("enemy"), nullptr);

  auto& parent = w().create_object("room");
  parent.set_position({10, 0, 0});
  auto& copy = w().instantiate(tpl, &parent);
  EXPECT_FALSE(copy.is_template());
  EXPECT_EQ(copy.layer, 13);
  EXPECT_EQ(copy.tag, "guai");
  ASSERT_EQ(copy.child_count(), 1u);
  EXPECT_EQ(copy.child(0)->name, "arm");
  // The room is at (10, 0, 0), the copy sits at its origin and the arm is offset by (1, 2, 3),
  // which adds up to (11, 2, 3).
  EXPECT_EQ(copy.child(0)->position(), engine::vec3(11, 2, 3));
  EXPECT_EQ(copy.get_component<recorder>()->value, 42);
  // The search includes the object itself and reaches it first, hence 42 from the root and not 7
  // from the arm.
  EXPECT_EQ(copy.get_component_in_children<recorder>()->value, 42);
  EXPECT_EQ(copy.get_components_in_children<recorder>().size(), 2u);
  // the copy is independent of its template
  copy.get_component<recorder>()->value = 1;
  EXPECT_EQ(tpl.get_component<recorder>()->value, 42);
  // awake ran once the whole copy existed
  EXPECT_EQ(events, (std::vector<std::string>{"tpl:awake", "tpl:enable", "arm:awake", "arm:enable"}));

  // A turn of 90 degrees about y takes forward from +z to +x.
  auto& placed = w().instantiate(tpl, {0, 0, 5}, engine::euler(0, 90, 0));
  EXPECT_NEAR(placed.forward().x, 1.0f, 1e-5f);
  EXPECT_EQ(placed.position(), engine::vec3(0, 0, 5));
}

TEST_F(WorldTest, InactiveObjectsAwakeWhenFirstActivated) {
  auto& o = w().create_object("o");
  o.set_active(false);
  // Added while the object is inactive, so even awake is held back. After activation the full
  // sequence runs in its usual order.
  o.add_component<recorder>("o");
  frames(1);
  EXPECT_TRUE(events.empty());
  o.set_active(true);
  frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"o:awake", "o:enable", "o:start", "o:update"}));
}

TEST_F(WorldTest, ChildLookupsSkipInactiveSubtreesUnlessAsked) {
  auto& root = w().create_object("root");
  auto& off = w().create_object("off", &root);
  auto& deep = w().create_object("deep", &off);
  deep.add_component<recorder>("deep");
  auto& on = w().create_object("on", &root);
  on.add_component<recorder>("on");
  // Only this object is switched off; deep is skipped because its parent is inactive.
  off.set_active(false);
  EXPECT_EQ(root.get_component_in_children<recorder>()->label, "on");
  // With inactive objects included, off comes before on among the children, so the component below
  // it is found first.
  EXPECT_EQ(root.get_component_in_children<recorder>(true)->label, "deep");
  EXPECT_EQ(w().find_objects_of_type<recorder>().size(), 1u);
  EXPECT_EQ(w().find_objects_of_type<recorder>(true).size(), 2u);
}

// The first instance to awake claims the static handle and is kept across scene loads; for a later
// one the claim fails and its object is destroyed. The handle outlives each test, but reads none
// once another world is in use.
struct boss : component_of<boss> {
  static ref<boss> jing;
  int id = 0;
  void awake() override {
    if (engine::claim_singleton(jing, this)) world().dont_destroy_on_load(object());
  }
};
ref<boss> boss::jing;

TEST_F(WorldTest, SingletonRuleAndPersistenceAcrossSceneLoads) {
  int builds = 0;
  w().register_scene("level", [&](engine::world& wd) {
    ++builds;
    wd.create_object("scenery");
    // awake has already run when the id is assigned, so the claim is decided before this instance
    // has its number.
    wd.create_object("boss2").add_component<boss>().id = 2;
  });
  w().create_object("boss1").add_component<boss>().id = 1;
  w().create_object("menu");
  ASSERT_TRUE(boss::jing);
  EXPECT_EQ(boss::jing->id, 1);

  w().load_scene("level");
  frames(1);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(w().find("menu"), nullptr) << "scene objects go with the old scene";
  EXPECT_TRUE(w().find("scenery"));
  // The second boss asks for its own destruction while the scene is being built, so one more frame
  // is given for that to land.
  frames(1);
  EXPECT_EQ(w().find("boss2"), nullptr) << "the later singleton destroyed its own object";
  ASSERT_TRUE(boss::jing);
  EXPECT_EQ(boss::jing->id, 1);
  EXPECT_TRUE(w().find("boss1"));
}

// --- routines

std::vector<std::string>* g_trace = nullptr;

// The name is taken by value so that it lives in the coroutine's frame; a reference to the
// caller's temporary would dangle after the first suspension.
engine::routine wait_game(std::string name, float t) {
  co_await engine::wait_seconds(t);
  g_trace->push_back(name);
}

engine::routine wait_real(std::string name, float t) {
  co_await engine::wait_realtime(t);
  g_trace->push_back(name);
}

// Never finishes by itself, so only the end of its owner or of the world stops it. It waits before
// it counts, which makes the count equal the number of times it was resumed.
engine::routine ticker(int* count) {
  for (;;) {
    co_await engine::next_frame();
    ++*count;
  }
}

// Its SetUp replaces the one in WorldTest, so g_events stays null here and recorders write
// nothing.
class RoutineTest : public WorldTest {
protected:
  std::vector<std::string> trace;
  void SetUp() override { g_trace = &trace; }
  void TearDown() override { g_trace = nullptr; }
};

TEST_F(RoutineTest, TimeScaleZeroHoldsGameWaitsButNotRealTimeWaits) {
  auto& o = w().create_object("o");
  w().start_routine(&o, wait_game("game", 0.5f));
  w().start_routine(&o, wait_real("real", 0.5f));
  w().set_time_scale(0.0f);
  // One second passes with game time standing still: the 0.5 s real-time wait ends, while the game
  // wait keeps its full 0.5 s for after the scale is restored.
  seconds(1.0f);
  EXPECT_EQ(trace, std::vector<std::string>{"real"});
  EXPECT_FLOAT_EQ(w().time(), 0.0f);
  w().set_time_scale(1.0f);
  seconds(0.6f);
  EXPECT_EQ(trace, (std::vector<std::string>{"real", "game"}));
}

TEST_F(RoutineTest, EqualWaitsResumeInStartOrder) {
  auto& o = w().create_object("o");
  // All three waits fall due at the same moment, so their order can only come from the order in
  // which they were started.
  for (const char* n : {"first", "second", "third"}) w().start_routine(&o, wait_game(n, 0.25f));
  seconds(0.5f);
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(RoutineTest, ARoutineDiesWithItsOwner) {
  int ticks = 0;
  auto& o = w().create_object("o");
  auto& c = o.add_component<recorder>("c");
  // One routine belongs to the component and the other to the object; destroying the object has to
  // end both.
  w().start_routine(&c, ticker(&ticks));
  w().start_routine(&o, wait_game("late", 1.0f));
  frames(3);
  EXPECT_EQ(ticks, 3);
  w().destroy(&o);
  frames(1);  // its last frame still ticks
  int at_destroy = ticks;
  // Runs well past the 1 s at which the "late" routine would have written its name.
  seconds(2.0f);
  EXPECT_EQ(ticks, at_destroy);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(w().routine_count(), 0u);
}

TEST_F(RoutineTest, NeverResumesInTheFrameItsWaitBegan) {
  int ticks = 0;
  auto& o = w().create_object("o");
  w().start_routine(&o, ticker(&ticks));
  EXPECT_EQ(ticks, 0);
  frames(1);
  EXPECT_EQ(ticks, 1);
  // Even a wait of zero seconds gives up the current frame: the trace is empty right after the
  // start and filled one frame later.
  w().start_routine(&o, wait_game("zero", 0.0f));
  EXPECT_TRUE(trace.empty());
  frames(1);
  EXPECT_EQ(trace, std::vector<std::string>{"zero"});
}

// The condition reads the flag through a pointer each time it is tested, so the flag must outlive
// the routine.
engine::routine wait_for_flag(bool* flag, std::string name) {
  auto ready = [flag] { return *flag; };
  co_await engine::wait_until(ready);
  g_trace->push_back(name);
}

TEST_F(RoutineTest, WaitUntilTestsItsConditionEachFrame) {
  bool flag = false;
  auto& o = w().create_object("o");
  auto id = w().start_routine(&o, wait_for_flag(&flag, "flag"));
  frames(5);
  EXPECT_TRUE(trace.empty());
  flag = true;
  frames(1);
  EXPECT_EQ(trace, std::vector<std::string>{"flag"});
  w().stop_routine(id);  // already finished: harmless
}

}  // namespace

namespace {

struct late_system : engine::system {
  int* steps;
  explicit late_system(int* s) : steps(s) {}
  void physics_step(float) override { ++*steps; }
};

// Adds eight systems in each physics step, so the world's list grows while it is being walked. A
// walk that held iterators or references into a vector would break when the storage moved.
struct adding_system : engine::system {
  engine::world& w;
  int* steps;
  adding_system(engine::world& wd, int* s) : w(wd), steps(s) {}
  // adding more systems while the world walks them must be safe
  void physics_step(float) override {
    for (int i = 0; i < 8; ++i) w.add_system<late_system>(steps);
  }
};

TEST(WorldSystems, SystemsAddedDuringAStepAreSafe) {
  engine::world w;
  int steps = 0;
  w.add_system<adding_system>(w, &steps);
  w.step(1.0f / 60.0f);
  // The second step gives systems added during the first a chance to run. The check asks only for
  // more than zero and so does not fix whether a new system already runs in the step that added
  // it.
  w.step(1.0f / 60.0f);
  EXPECT_GT(steps, 0);
}

}  // namespace
