/*
 * Drives clip players and state machines frame by frame and checks which named events, end
 * callbacks and exit callbacks run, when and in what order. Clips made in each test are played on
 * a layer; as world time advances, the player calls event handlers by name on the fighter
 * component of the same object, which records them. Most expectations rest on a frame of 1/60 s,
 * with clip time scaled by layer speed and state speed. The later tests cover layers, templates,
 * named states and restarting an animator whose clips have ended.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation.hpp"
#include "engine/log.hpp"
#include "fixture.hpp"

using engine::clip_event;
using engine::clip_player;
using engine::component_of;
using engine::event_receiver_of;
using engine::event_table;
using engine::make_clip;
using engine::state_machine;
using engine::state_ref;

namespace {

// Records each event it receives with the game time it came at.
struct fighter : component_of<fighter>, event_receiver_of<fighter> {
  std::vector<std::string> heard;
  std::vector<float> at;
  std::function<void(fighter&)> on_switch;
  std::vector<std::string>* mirror = nullptr;  // outlives the object

  // Every handler goes through here, so heard and at stay the same length and share an index.
  void note(const char* what) {
    heard.emplace_back(what);
    if (mirror) mirror->emplace_back(what);
    at.push_back(world().time());
  }
  void hit() { note("hit"); }
  void a() { note("a"); }
  void b() { note("b"); }
  void rearm() { note("rearm"); }
  // The event is recorded before on_switch runs, so it is in the list even when the callback
  // replaces the clip or destroys the object.
  void switch_clip() {
    note("switch");
    if (on_switch) on_switch(*this);
  }

  // Maps event names in clips to handlers. The table is built on first use and shared by all
  // fighters; a clip event whose name is missing here has nothing to call.
  static const event_table<fighter>& clip_events() {
    static const event_table<fighter> table{
        {"hit", &fighter::hit}, {"a", &fighter::a},           {"b", &fighter::b},
        {"rearm", &fighter::rearm}, {"switch", &fighter::switch_clip},
    };
    return table;
  }
};

class AnimationTest : public ::testing::Test, public testing_support::world_fixture {
protected:
  // The order of these members matters: ears and player are added to unit while they are being
  // initialised, so unit has to be declared first.
  engine::game_object& unit = w().create_object("unit");
  fighter& ears = unit.add_component<fighter>();
  clip_player& player = unit.add_component<clip_player>();
};

TEST_F(AnimationTest, EventAtHalfOfAOneSecondClipAtSpeedTwoFiresAfterAQuarterSecond) {
  auto attack = make_clip("orc@Attack", 1.0f, false, {{0.5f, "hit"}});
  state_ref s = player.play(attack, 0);
  s->set_speed(2.0f);
  // 14 frames are 0.233 s, which at speed two is 0.467 of the clip, just short of the event. The
  // fifteenth brings it to 0.5.
  frames(14);
  EXPECT_TRUE(ears.heard.empty());
  frames(1);
  ASSERT_EQ(ears.heard, std::vector<std::string>{"hit"});
  EXPECT_NEAR(ears.at[0], 0.25f, 1e-4f);
  // Two more seconds show that a clip that does not loop fires its event once.
  frames(120);
  EXPECT_EQ(ears.heard.size(), 1u);
}

TEST_F(AnimationTest, LayerSpeedAndStateSpeedMultiply) {
  struct speeds {
    float layer, state;
    int frames_to_fire;  // event at 0.5 of a 1 s clip
  };
  // The event needs 0.5 s of clip time, or 30 frames divided by both speeds: 0.5 x 2 leaves 30,
  // while 4 x 1 gives 7.5, so it fires in the eighth frame.
  for (speeds c : {speeds{1.0f, 1.0f, 30}, speeds{0.5f, 1.0f, 60}, speeds{0.5f, 2.0f, 30}, speeds{4.0f, 1.0f, 8}}) {
    ears.heard.clear();
    // Layer speed belongs to the layer and outlasts the state, so each row sets it again; the
    // state speed goes on the fresh state.
    player.set_layer_speed(0, c.layer);
    player.play(make_clip("x", 1.0f, false, {{0.5f, "hit"}}), 0)->set_speed(c.state);
    frames(c.frames_to_fire - 1);
    EXPECT_TRUE(ears.heard.empty()) << c.layer << " x " << c.state;
    frames(1);
    EXPECT_EQ(ears.heard.size(), 1u) << c.layer << " x " << c.state;
  }
}

TEST_F(AnimationTest, ClipEndFiresOnceWhileCurrentAndTheStateHoldsAtItsEnd) {
  int ends = 0;
  state_ref s = player.play(make_clip("die", 0.5f), 0);
  s->on_end = [&](engine::clip_state& st) {
    ++ends;
    EXPECT_EQ(&st, s.get());
  };
  seconds(2.0f);
  EXPECT_EQ(ends, 1);
  // The ended state stays on its layer, so the reference still holds and its time rests at exactly
  // 1, although is_playing is already false.
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->reached_end());
  EXPECT_FALSE(player.is_playing(0));
  EXPECT_DOUBLE_EQ(s->normalized_time(), 1.0);
}

TEST_F(AnimationTest, ReplacedOrFadedOutStatesNeverFireTheirEndOrEvents) {
  for (float fade : {0.0f, 0.25f}) {
    int old_ends = 0, new_ends = 0;
    ears.heard.clear();
    auto old_clip = make_clip("attack", 1.0f, false, {{0.95f, "hit"}});
    state_ref old_state = player.play(old_clip, 0);
    old_state->on_end = [&](engine::clip_state&) { ++old_ends; };
    // This stops at 0.9 of the old clip, with its event at 0.95 and its end at 1.0 still ahead. If
    // a fading state kept firing, the event would come three frames into the fade.
    seconds(0.9f);
    state_ref next = player.play(make_clip("hurt", 1.0f), 0, fade);
    next->on_end = [&](engine::clip_state&) { ++new_ends; };
    EXPECT_NE(old_state, next);
    EXPECT_FALSE(player.is_playing(old_clip.get(), 0));
    if (fade > 0.0f) {
      // the old state fades out over a quarter of the new clip's length
      frames(6);
      // Six frames are 0.1 s of the 0.25 s fade, so both states have a weight strictly between
      // their start and end values.
      ASSERT_TRUE(old_state);
      EXPECT_FALSE(old_state->is_current());
      EXPECT_GT(old_state->weight(), 0.0f);
      EXPECT_LT(next->weight(), 1.0f);
    }
    seconds(2.0f);
    EXPECT_FALSE(old_state) << "dropped once faded out";
    EXPECT_EQ(old_ends, 0) << fade;
    EXPECT_TRUE(ears.heard.empty()) << fade;
    EXPECT_EQ(new_ends, 1) << fade;
    EXPECT_FLOAT_EQ(next->weight(), 1.0f);
  }
}

TEST_F(AnimationTest, ExitRunsOnceWhetherTheStateEndsIsReplacedStoppedOrCutByItsOwnEvent) {
  auto other = make_clip("hurt", 1.0f);
  struct exit_case {
    const char* how;
    std::function<void()> finish;
    bool reaches_end;
  };
  // Each row finishes the state in its own way, and reaches_end tells whether on_end is expected
  // before on_exit. In the last row the event at 0.4 of a 0.5 s clip replaces the state from
  // inside its own handler.
  const std::vector<exit_case> cases = {
      // replacing a state that already ended must not close it a second time
      {"ends", [&] { seconds(1.0f); player.play(other, 0); }, true},
      {"replaced", [&] { seconds(0.3f); player.play(other, 0); }, false},
      {"faded out", [&] { seconds(0.3f); player.play(other, 0, 0.25f); }, false},
      {"stopped", [&] { seconds(0.3f); player.stop(0); }, false},
      {"its own event", [&] { ears.on_switch = [&](fighter&) { player.play(other, 0); }; seconds(0.5f); }, false},
  };
  for (const exit_case& c : cases) {
    SCOPED_TRACE(c.how);
    std::vector<std::string> order;
    bool current_at_exit = true;
    state_ref s = player.play(make_clip("attack", 0.5f, false, {{0.4f, "switch"}}), 0);
    // The callbacks compare this address, so the check does not depend on s still holding the
    // state. It is captured by value.
    engine::clip_state* raw = s.get();
    s->on_end = [&](engine::clip_state&) { order.emplace_back("end"); };
    s->on_exit = [&, raw](engine::clip_state& st) {
      order.emplace_back("exit");
      EXPECT_EQ(&st, raw);
      // A state that ran to its end is still current while it closes; one that was cut has already
      // left the layer.
      current_at_exit = player.current_state(0).get() == raw;
    };
    if (c.reaches_end) ears.on_switch = nullptr;
    c.finish();
    // The extra second and the stop give a faulty second close the chance to show up in order.
    seconds(1.0f);
    player.stop(0);
    const std::vector<std::string> expected =
        c.reaches_end ? std::vector<std::string>{"end", "exit"} : std::vector<std::string>{"exit"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(current_at_exit, c.reaches_end) << "a cut state closes before the next one takes the layer";
    ears.on_switch = nullptr;
  }
}

TEST_F(AnimationTest, AStatePlayedFromAnExitIsReplacedByThePlayThatCutTheStateShort) {
  // a closing step that resumes the walk must not undo the clip that cut it
  auto walk = make_clip("walk", 1.0f, true);
  auto hurt = make_clip("hurt", 1.0f);
  state_ref attack = player.play(make_clip("attack", 1.0f), 0);
  attack->on_exit = [&](engine::clip_state&) { player.play(walk, 0, 0.15f); };
  // Two plays are nested here: this one closes attack, whose on_exit plays walk, and then hurt
  // takes the layer over from walk. The outer call has to win and return the state that is
  // current.
  state_ref cut = player.play(hurt, 0, 0.25f);
  EXPECT_EQ(player.current_state(0), cut);
  EXPECT_TRUE(player.is_playing(hurt.get(), 0));
  // walk loops, so if it had survived the replacement it would still be playing after these two
  // seconds.
  seconds(2.0f);
  EXPECT_FALSE(player.is_playing(walk.get(), 0));

  // stopping leaves the layer to whatever the closing step started
  attack = player.play(make_clip("attack", 1.0f), 0);
  attack->on_exit = [&](engine::clip_state&) { player.play(walk, 0); };
  player.stop(0);
  EXPECT_TRUE(player.is_playing(walk.get(), 0));
}

TEST_F(AnimationTest, LoopingEventsFireEveryLoopInOrderEvenWithinOneFrame) {
  // The events are listed out of time order on purpose; they have to be heard by their place in
  // the clip.
  player.play(make_clip("run", 0.5f, true, {{0.5f, "b"}, {0.0f, "a"}}), 0);
  seconds(1.0f);  // normalised time reaches 2: the start event three times, the middle one twice
  EXPECT_EQ(ears.heard, (std::vector<std::string>{"a", "b", "a", "b", "a"}));

  ears.heard.clear();
  player.play(make_clip("spin", 0.25f, true, {{0.25f, "a"}, {0.75f, "b"}}), 0);
  w().step(0.6f);  // 2.4 loops in a single frame
  // The events fall at 0.25, 0.75, 1.25, 1.75 and 2.25 loops; the next, at 2.75, lies beyond 2.4.
  EXPECT_EQ(ears.heard, (std::vector<std::string>{"a", "b", "a", "b", "a"}));
  EXPECT_TRUE(player.is_playing(0));
}

TEST_F(AnimationTest, TimeScaleZeroFreezesUnlessThePlayerRunsInRealTime) {
  state_ref s = player.play(make_clip("x", 1.0f, false, {{0.0f, "a"}, {0.5f, "hit"}}), 0);
  w().set_time_scale(0.0f);
  seconds(2.0f);
  // Even the event at time 0 waits: it fires once the clip first moves, not when play is called.
  EXPECT_TRUE(ears.heard.empty());
  EXPECT_DOUBLE_EQ(s->time(), 0.0);
  w().set_time_scale(1.0f);
  seconds(0.5f);
  EXPECT_EQ(ears.heard, (std::vector<std::string>{"a", "hit"}));

  ears.heard.clear();
  // With this set the clip follows real time, so the zero time scale below does not hold it back.
  player.use_unscaled_time = true;
  player.play(make_clip("menu", 1.0f, false, {{0.5f, "hit"}}), 0);
  w().set_time_scale(0.0f);
  seconds(0.5f);
  EXPECT_EQ(ears.heard, std::vector<std::string>{"hit"});
}

TEST_F(AnimationTest, UnknownEventNameLogsOnceAndTheOthersStillFire) {
  engine::log_capture logs;
  player.play(make_clip("idle", 0.25f, true, {{0.1f, "_nobody_has_this"}, {0.2f, "hit"}}), 0);
  seconds(1.0f);
  // One second is four loops of the clip, so the unknown name comes up four times but is logged
  // once, while hit is heard each time.
  EXPECT_EQ(logs.count("_nobody_has_this"), 1);
  EXPECT_EQ(ears.heard.size(), 4u);
}

TEST_F(AnimationTest, AHandlerThatReplacesTheStateStopsItsRemainingEventsAndDestroyIsSafe) {
  auto other = make_clip("hurt", 1.0f);
  ears.on_switch = [&](fighter&) { player.play(other, 0); };
  int ends = 0;
  player.play(make_clip("attack", 0.5f, false, {{0.2f, "switch"}, {0.6f, "hit"}}), 0)->on_end =
      [&](engine::clip_state&) { ++ends; };
  w().step(1.0f);  // both events and the end fall inside this one frame
  EXPECT_EQ(ears.heard, std::vector<std::string>{"switch"});
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(player.is_playing(other.get(), 0));

  // The step below destroys unit, leaving ears, unit and player dangling. What was heard is
  // therefore read from this local copy, and after the step the test touches just the world.
  std::vector<std::string> heard;
  ears.mirror = &heard;
  ears.on_switch = [&](fighter& f) { f.world().destroy(&f.object()); };
  player.play(make_clip("attack", 0.5f, false, {{0.2f, "switch"}, {0.6f, "hit"}}), 0);
  w().step(1.0f);
  // the destroy lands at the end of the frame, so the frame's events still run
  EXPECT_EQ(heard, (std::vector<std::string>{"switch", "hit"}));
  EXPECT_EQ(w().find("unit"), nullptr);
  // Runs the world on without the unit, so that anything still holding on to it would be reached.
  frames(5);
}

TEST_F(AnimationTest, EveryPlayIsAFreshStateUnlessAskedToKeepThePlayingOne) {
  auto run = make_clip("run", 1.0f, true);
  state_ref first = player.play(run, 1, 0.15f);
  state_ref second = player.play(run, 1, 0.15f);
  EXPECT_NE(first->id(), second->id());
  // The last argument set to false asks to keep a state already playing this clip, so the call
  // returns second instead of making a new state.
  state_ref kept = player.play(run, 1, 0.15f, false);
  EXPECT_EQ(kept, second);
  EXPECT_TRUE(player.is_playing(run.get(), 1));
  EXPECT_FALSE(player.is_playing(0));

  engine::clip_transition entry{make_clip("cast", 2.0f), 0.25f, 0.5f};
  // Playing a transition applies its 0.5 as the state's speed, while length stays the clip's own 2
  // s and is not stretched to 4.
  EXPECT_FLOAT_EQ(player.play(entry, 0)->speed(), 0.5f);
  EXPECT_FLOAT_EQ(player.current_state(0)->length(), 2.0f);
  EXPECT_EQ(player.current_state(0)->name(), "cast");
}

TEST_F(AnimationTest, BadLayerOrMissingClipPlaysNothing) {
  engine::log_capture logs;
  EXPECT_FALSE(player.play(make_clip("x", 1.0f), clip_player::max_layers));
  EXPECT_FALSE(player.play(make_clip("x", 1.0f), -1));
  EXPECT_FALSE(player.play(engine::clip_ptr{}, 0));
  // Setting the speed of a layer that does not exist has no effect, and reading it gives the
  // default of 1. All four uses of a bad layer together leave one log line.
  player.set_layer_speed(99, 2.0f);
  EXPECT_FLOAT_EQ(player.layer_speed(99), 1.0f);
  EXPECT_EQ(logs.count("animation layer"), 1);
  // a layer beyond the first two is made on first use
  EXPECT_TRUE(player.play(make_clip("x", 1.0f), 3));
  // Layers are counted from 0, so using layer 3 makes four of them.
  EXPECT_EQ(player.layer_count(), 4);

  // a clip with an unusable length plays as length 0: its events and end come at once
  int ends = 0;
  auto broken = make_clip("broken", std::nanf(""), true, {{0.5f, "hit"}});
  player.play(broken, 0)->on_end = [&](engine::clip_state&) { ++ends; };
  EXPECT_EQ(logs.count("broken"), 1);
  frames(10);
  EXPECT_EQ(ears.heard, std::vector<std::string>{"hit"});
  // The clip is marked as looping, yet at length 0 it does not repeat: the event and the end each
  // come once in ten frames.
  EXPECT_EQ(ends, 1);
}

// The settings go on the template before it is instantiated, and the copy has to carry them.
// Playing on the copy must leave the template's fighter with nothing heard.
TEST_F(AnimationTest, ATemplateCopyKeepsLayerSettingsAndPlaysOnItsOwn) {
  auto& tmpl = w().create_template("orc");
  auto& tp = tmpl.add_component<clip_player>();
  tmpl.add_component<fighter>();
  auto mask = std::make_shared<const engine::body_mask>(engine::body_mask{"upper", {"spine", "arms"}});
  tp.set_layer_additive(1, true);
  tp.set_layer_mask(1, mask);
  tp.set_layer_speed(0, 2.0f);
  auto& orc = w().instantiate(tmpl);
  auto* p = orc.get_component<clip_player>();
  ASSERT_NE(p, &tp);
  EXPECT_TRUE(p->layer_additive(1));
  // Comparing the pointers shows that the copy shares the template's mask object.
  EXPECT_EQ(p->layer_mask(1), mask);
  p->play(make_clip("a", 1.0f, false, {{0.5f, "hit"}}), 0);
  // 15 frames are 0.25 s, enough to reach the event at 0.5 s only if the layer speed of 2 was
  // copied.
  frames(15);
  EXPECT_EQ(orc.get_component<fighter>()->heard.size(), 1u);
  EXPECT_TRUE(tmpl.get_component<fighter>()->heard.empty());
}

TEST_F(AnimationTest, StateMachinePlaysNamedStatesFollowsNextAndCallsEndEventsByName) {
  auto& trap = w().create_object("trap");
  auto& heard = trap.add_component<fighter>();
  auto controller = std::make_shared<engine::state_machine_controller>();
  // Each state has a name, a clip, a speed and the state that follows it. An empty last field
  // means nothing follows.
  controller->states = {
      {"idle", make_clip("trap_idle", 1.0f, true), 1.0f, ""},
      {"jianqiang_gongji", make_clip("trap_attack", 0.5f, false, {{1.0f, "rearm"}}), 1.0f, "idle"},
  };
  controller->entry = "idle";
  auto& m = trap.add_component<state_machine>(controller);
  frames(1);
  EXPECT_EQ(m.current_state_name(), "idle");
  // Starting at 0.5 leaves 0.25 s of the 0.5 s clip. In that time the event at 1.0 has to fire
  // before the machine moves on to idle.
  EXPECT_TRUE(m.play("jianqiang_gongji", 0, 0.5f));
  EXPECT_EQ(m.current_state_name(), "jianqiang_gongji");
  EXPECT_NEAR(m.current_state()->normalized_time(), 0.5, 1e-6);
  seconds(0.25f);
  EXPECT_EQ(heard.heard, std::vector<std::string>{"rearm"});
  EXPECT_EQ(m.current_state_name(), "idle");

  engine::log_capture logs;
  EXPECT_FALSE(m.play("manmanyincang"));
  // The repeated request fails as well but adds no second log line, and idle goes on playing.
  EXPECT_FALSE(m.play("manmanyincang"));
  EXPECT_EQ(logs.count("manmanyincang"), 1);
  EXPECT_EQ(m.current_state_name(), "idle");

  m.set_controller(nullptr);
  EXPECT_EQ(m.current_state_name(), "");
  EXPECT_FALSE(m.is_playing());
}

// An animator whose clips have all ended is passed by until something is
// played on it; each way of starting it again must bring it back.
TEST_F(AnimationTest, AnAnimatorWhoseClipsEndedPlaysAgainWhenAskedTo) {
  player.play(make_clip("swing", 0.1f, false, {{0.5f, "a"}}), 0);
  // Half a second is well past the 0.1 s clip, so the animator has been idle for many frames when
  // the next play comes.
  frames(30);
  ASSERT_EQ(ears.heard, std::vector<std::string>{"a"});
  player.play(make_clip("swing2", 0.1f, false, {{0.5f, "b"}}), 0);
  frames(30);
  EXPECT_EQ(ears.heard, (std::vector<std::string>{"a", "b"}));

  auto& door = w().create_object("door");
  auto& heard = door.add_component<fighter>();
  // No entry is set, so nothing but the play calls below starts a state.
  auto states = std::make_shared<engine::state_machine_controller>();
  states->states = {
      {"open", make_clip("door_open", 0.1f, false, {{1.0f, "a"}}), 1.0f, ""},
      {"shut", make_clip("door_shut", 0.1f, false, {{1.0f, "b"}}), 1.0f, ""},
  };
  auto& m = door.add_component<state_machine>(states);
  m.play("open");
  frames(30);
  m.play("shut");
  frames(30);
  EXPECT_EQ(heard.heard, (std::vector<std::string>{"a", "b"}));

  // a new controller's entry plays at the next frame
  auto again = std::make_shared<engine::state_machine_controller>(*states);
  again->entry = "open";
  m.set_controller(again);
  frames(30);
  EXPECT_EQ(heard.heard, (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(m.current_state_name(), "open");
}

TEST_F(AnimationTest, AnEndedAnimatorStillPlaysAgainAfterAnimatorsBeforeItWentAway) {
  std::vector<engine::game_object*> walkers;
  for (int i = 0; i < 3; ++i) {
    auto& o = w().create_object("walker");
    // The walk loops, so these three are still animating when they are destroyed, while the later
    // animator has ended.
    o.add_component<clip_player>().play(make_clip("walk", 1.0f, true), 0);
    walkers.push_back(&o);
  }
  auto& late = w().create_object("late");
  auto& heard = late.add_component<fighter>();
  auto& p = late.add_component<clip_player>();
  // This clip has no events, so whatever is heard later has to come from swing2.
  p.play(make_clip("swing", 0.1f, false), 0);
  frames(30);
  for (auto* o : walkers) w().destroy(o);
  // Lets the destroys take effect first. An animator brought back by the place it held before the
  // walkers left would be missed now.
  frames(2);
  p.play(make_clip("swing2", 0.1f, false, {{0.5f, "b"}}), 0);
  frames(30);
  EXPECT_EQ(heard.heard, std::vector<std::string>{"b"});
}

}  // namespace
