// Small helpers shared by the whole game. The random ones draw from the
// engine's global generator, never the manager's seeded one.
#pragma once
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"

struct Extensions {
  // A uniformly drawn element; the type's default value for a missing or empty source.
  template <class T>
  static T Random(const std::vector<T>* source) {
    if (!source || source->empty()) return T{};
    int i = engine::global_random().range(0, static_cast<int>(source->size()));
    return (*source)[static_cast<std::size_t>(i)];
  }
  template <class T>
  static T Random(const std::vector<T>& source) {
    return Random(&source);
  }
  template <class T, std::size_t N>
  static T Random(const std::array<T, N>& source) {
    if constexpr (N == 0) {
      return T{};
    } else {
      int i = engine::global_random().range(0, static_cast<int>(N));
      return source[static_cast<std::size_t>(i)];
    }
  }

  // Up to `duoshao` distinct elements in draw order, never the whole list:
  // n = min(duoshao, count - 1), capped at the number of distinct values.
  template <class T>
  static std::vector<T> List_next(const std::vector<T>& source, int duoshao) {
    std::vector<T> result;
    int count = static_cast<int>(source.size());
    int n = count > duoshao ? duoshao : count - 1;
    std::vector<T> distinct;
    for (const T& v : source)
      if (std::find(distinct.begin(), distinct.end(), v) == distinct.end()) distinct.push_back(v);
    n = std::min(n, static_cast<int>(distinct.size()));
    if (n < 1) return result;
    while (static_cast<int>(result.size()) < n) {
      T pick = Random(source);
      if (std::find(result.begin(), result.end(), pick) == result.end()) result.push_back(pick);
    }
    return result;
  }

  static void SetActive(engine::component* target, bool active) {
    if (target) target->object().set_active(active);
  }

  static bool IsEmpty(const std::string* target) { return !target || target->empty(); }
  static bool IsEmpty(const std::optional<std::string>& target) { return !target || target->empty(); }
  static bool IsEmpty(const std::string& target) { return target.empty(); }

  // Destroys every child of `parent` at the end of the frame; the parent stays.
  static void Clear(engine::game_object* parent) {
    if (!parent) return;
    for (engine::game_object* c : parent->children()) parent->world().destroy(c);
  }
};
