/*
 * Checks the record of played sounds, the lifetime of sound sources and the splitting of tagged
 * text into styled spans. Nothing is listened to: the audio tests read the played list and step
 * time past the clip lengths. The text test compares whole span lists, so plain text left between
 * tags counts too.
 */
#include <gtest/gtest.h>

#include "engine/audio.hpp"
#include "engine/widgets.hpp"
#include "fixture.hpp"

namespace {

class AudioTest : public ::testing::Test, public testing_support::world_fixture {};

TEST_F(AudioTest, OneShotAtAPointIsRecordedAndItsSourceGoesAfterTheClip) {
  auto clip = engine::make_audio_clip("boom", 0.5f);
  engine::play_clip_at_point(w(), clip, {1, 2, 3}, 0.25f);
  auto& played = engine::audio(w()).played;
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, "boom");
  EXPECT_EQ(played[0].position, engine::vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(played[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(played[0].spatial_blend, 1.0f);
  EXPECT_TRUE(played[0].group.empty()) << "a point one-shot goes to no mixer group";
  // The reference turns false when the object is destroyed: it holds at 0.4 s of the 0.5 s clip
  // and is gone by 0.6 s.
  engine::ref<engine::game_object> temp(w().find("One shot audio"));
  ASSERT_TRUE(temp);
  seconds(0.4f);
  EXPECT_TRUE(temp);
  seconds(0.2f);
  EXPECT_FALSE(temp);
}

TEST_F(AudioTest, SourceOneShotScalesItsVolumeAndPlayOnCreationNeedsAClip) {
  auto group = std::make_shared<engine::mixer_group>("mix");
  auto& o = w().create_object("speaker");
  // The object is inactive while the source is filled in, so the clip and the flag are in place
  // when activation starts it.
  o.set_active(false);
  auto& s = o.add_component<engine::audio_source>();
  s.volume = 0.5f;
  s.output = group;
  s.clip = engine::make_audio_clip("loop", 2.0f);
  s.play_on_awake = true;
  o.set_active(true);
  s.play_one_shot(engine::make_audio_clip("click", 0.1f), 0.4f);
  auto& played = engine::audio(w()).played;
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, "loop");
  EXPECT_TRUE(s.is_playing());
  EXPECT_EQ(played[1].clip, "click");
  // The source volume of 0.5 times the call's 0.4 gives 0.2.
  EXPECT_FLOAT_EQ(played[1].volume, 0.2f);
  EXPECT_EQ(played[1].group, "mix");
  seconds(2.1f);
  EXPECT_FALSE(s.is_playing());

  group->set_float("SFX", -10.0f);
  EXPECT_EQ(group->get_float("SFX"), -10.0f);
  EXPECT_FALSE(group->get_float("Music"));
}

TEST(RichText, ColourAndSizeTagsNestAndOtherTextStays) {
  using span = engine::text_span;
  EXPECT_EQ(engine::parse_rich_text("<size=150%>A</size>"), (std::vector<span>{{"A", "", 150}}));
  // The inner tag changes the size and keeps the colour around it; after both close, y is back to
  // no colour and size 100.
  EXPECT_EQ(engine::parse_rich_text("x<color=\"green\">g<size=50%>s</size></color>y"),
            (std::vector<span>{{"x", "", 100}, {"g", "green", 100}, {"s", "green", 50}, {"y", "", 100}}));
  // unknown or unmatched tags are plain text
  EXPECT_EQ(engine::parse_rich_text("a<b>c</color><size=x%>"), (std::vector<span>{{"a<b>c</color><size=x%>", "", 100}}));
  engine::text_widget t;
  t.text = "[<color=\"green\">7</color>]";
  EXPECT_EQ(t.displayed_text(), "[7]");
}

}  // namespace
