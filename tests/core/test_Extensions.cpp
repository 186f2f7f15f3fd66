/*
 * Checks the helpers in Extensions for random picks, distinct draws, emptiness, activation and
 * clearing of children. Draws are scripted by queueing integers on the fixture's generator, so a
 * test knows which index comes next and can tell from the queue how many were used. The object
 * tests run in the fixture's world, where a destroyed child stays until a frame has been run.
 */
#include <gtest/gtest.h>

#include <array>

#include "core/Extensions.hpp"
#include "engine/camera.hpp"
#include "engine/math.hpp"
#include "fixture.hpp"

namespace {

class ExtensionsTest : public ::testing::Test, public testing_support::world_fixture {};

TEST_F(ExtensionsTest, RandomOfMissingOrEmptyGivesTheDefault) {
  EXPECT_EQ(Extensions::Random(std::vector<int>{}), 0);
  EXPECT_EQ(Extensions::Random(static_cast<const std::vector<int>*>(nullptr)), 0);
  EXPECT_EQ(Extensions::Random(std::vector<engine::vec3>{}), engine::vec3(0.0f));
  EXPECT_FALSE(Extensions::Random(std::vector<engine::ref<engine::game_object>>{}));
  EXPECT_EQ(Extensions::Random(std::array<int, 0>{}), 0);
  EXPECT_EQ(Extensions::Random(std::vector<int>{8}), 8);
}

TEST_F(ExtensionsTest, RandomDrawsOneIndexFromTheGlobalGenerator) {
  rng().push_int(2);
  rng().push_int(0);
  std::vector<int> v{4, 7, 9};
  // The queued 2 picks v[2], which is 9, and the queued 0 picks the array's first value, 4.
  EXPECT_EQ(Extensions::Random(v), 9);
  EXPECT_EQ(Extensions::Random(std::array<int, 3>{4, 7, 9}), 4);
  EXPECT_EQ(rng().ints_left(), 0u);
}

TEST_F(ExtensionsTest, ListNextCountsAndDistinctness) {
  struct row {
    std::vector<int> source;
    int duoshao;
    std::size_t expect;
  };
  // A request for the source's full size or more gives one value fewer than the source: 3 of {4,
  // 7, 9} gives 2, and 5 of {6} gives 0. Equal values count once, so {5, 5, 5} yields one value
  // when two are asked for.
  const row rows[] = {
      {{4, 7, 9}, 3, 2}, {{4, 7, 9}, 1, 1}, {{4, 7, 9}, 0, 0}, {{4, 7, 9}, 2, 2},
      {{6}, 1, 0},       {{6}, 5, 0},       {{}, 3, 0},        {{5, 5, 5}, 2, 1},
  };
  for (const row& r : rows) {
    auto got = Extensions::List_next(r.source, r.duoshao);
    EXPECT_EQ(got.size(), r.expect) << "duoshao " << r.duoshao;
    for (std::size_t i = 0; i < got.size(); ++i)
      for (std::size_t j = i + 1; j < got.size(); ++j) EXPECT_NE(got[i], got[j]);
  }
}

TEST_F(ExtensionsTest, ListNextRedrawsRepeatsAndKeepsDrawOrder) {
  // Index 1 gives 7, the next two draws repeat it and are rejected, and index 0 then gives 4.
  for (int i : {1, 1, 1, 0}) rng().push_int(i);
  std::vector<int> source{4, 7, 9};
  EXPECT_EQ(Extensions::List_next(source, 2), (std::vector<int>{7, 4}));
  EXPECT_EQ(source, (std::vector<int>{4, 7, 9}));
}

TEST_F(ExtensionsTest, ListNextComparesReferencesByIdentity) {
  auto& a = w().create_object("a");
  auto& b = w().create_object("b");
  // Indices 0 and 1 hold the same object, so the second draw is rejected although its index is
  // new.
  std::vector<engine::ref<engine::game_object>> source{&a, &a, &b};
  for (int i : {0, 1, 2}) rng().push_int(i);
  auto got = Extensions::List_next(source, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].get(), &a);
  EXPECT_EQ(got[1].get(), &b);
}

TEST_F(ExtensionsTest, IsEmptySetActiveAndClear) {
  EXPECT_TRUE(Extensions::IsEmpty(static_cast<const std::string*>(nullptr)));
  EXPECT_TRUE(Extensions::IsEmpty(std::string()));
  EXPECT_FALSE(Extensions::IsEmpty(std::string(" ")));

  auto& parent = w().create_object("parent");
  auto& c = parent.add_component<engine::camera>();
  Extensions::SetActive(&c, false);
  EXPECT_FALSE(parent.active_self());
  Extensions::SetActive(&c, true);
  EXPECT_TRUE(parent.active_self());

  Extensions::Clear(&parent);  // no children: nothing happens
  w().create_object("x", &parent);
  w().create_object("y", &parent);
  Extensions::Clear(&parent);
  EXPECT_EQ(parent.child_count(), 2u) << "children go at the end of the frame";
  frames(1);
  EXPECT_EQ(parent.child_count(), 0u);
  EXPECT_TRUE(w().find("parent"));
}

}  // namespace
