/*
 * Dresses floors and edges with random pieces from the manager's template lists. A floor gets one
 * piece per anchor, then traps on random tiles, then sometimes ground pieces in place of its own
 * tiles; an edge gets one piece and, rarely, a few ground pieces. Child order matters throughout:
 * the low indexes are anchors and the draws for ground pieces start behind them.
 */
#include "runs/dimian_shuxing.hpp"

#include <algorithm>
#include <string>

#include "core/Extensions.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/collider.hpp"
#include "engine/log.hpp"
#include "engine/render.hpp"
#include "engine/world.hpp"
#include "runs/shengcheng_guai.hpp"
#include "runs/xianjing_shuxing.hpp"

// Piece counts weighted by repetition: a uniform draw gives 8 in 5 of 18 cases, but 11 in only 1
// of 18.
const std::array<int, 18> dimian_shuxing::ludi_shuliang = {5, 5, 6, 6, 6, 6, 7, 7, 7, 8, 8, 8, 8, 8, 9, 9, 10, 11};
const std::array<int, 15> dimian_bianyuan::ludi_shuliang = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3};

namespace {

// Falls back to level 1 when there is no manager or no save settings.
int current_level() {
  jingtougenzong* m = jingtougenzong::jing.get();
  return m && m->shezhi_cundang ? m->shezhi_cundang->guanka_int : 1;
}

// A copy of a random template of `list` under `parent`; none when the list has none.
engine::game_object* random_piece(const template_list& list, engine::game_object* parent) {
  engine::ref<engine::game_object> tpl = Extensions::Random(list);
  if (!tpl || !parent) return nullptr;
  return &parent->world().instantiate(*tpl, parent);
}

// A ground piece in place of `slot`: same world pose, child of `owner`.
void replace_by_ground(engine::game_object& owner, engine::game_object& slot, const engine::game_object& tpl) {
  engine::world& w = owner.world();
  engine::game_object& piece = w.instantiate(tpl, slot.position(), slot.rotation());
  piece.set_parent(&owner);
  // Destroyed last, because the new piece takes its position and rotation from the slot.
  w.destroy(&slot);
}

}  // namespace

// ---------------------------------------------------------------- floor

void dimian_shuxing::find_anchors() {
  // Grows the list to three entries at least, so the fixed indexes 0 to 2 used here and in
  // chushihua are valid; longer lists keep their extra entries.
  dimian_zhong.resize(std::max<std::size_t>(dimian_zhong.size(), 3));
  for (std::size_t i = 0; i < 3; ++i) {
    engine::game_object* a = dimian_zhong[i].get();
    // A handle that is dead or points into another floor is replaced by this floor's child of the
    // same index.
    if (!a || !a->is_child_of(object())) dimian_zhong[i] = object().child(i);
  }
}

// Needs dangqian_shengchengguai set beforehand: without a room, or in a room of type 0, the floor
// stays as it is.
void dimian_shuxing::chushihua() {
  shengcheng_guai* room = dangqian_shengchengguai.get();
  if (!room || room->fangjian_leixing == 0) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  engine::world& w = world();
  find_anchors();
  engine::game_object* pieces[3] = {random_piece(m->dimian_zhong, dimian_zhong[0].get()),
                                    random_piece(m->dimian_zuo, dimian_zhong[1].get()),
                                    random_piece(m->dimian_zuo, dimian_zhong[2].get())};
  // The upper bound is exclusive, so level 10 gives 2 to 9 traps. At level 2 or below the range
  // holds no valid count, and the next line makes sure of two.
  int n = engine::global_random().range(2, current_level());
  if (n < 2) n = 2;

  std::vector<engine::ref<engine::game_object>> candidates;
  for (engine::game_object* c : object().children()) {
    bool anchor = std::any_of(dimian_zhong.begin(), dimian_zhong.end(), [&](const auto& a) { return a.get() == c; });
    // Anchors are left out because they carry the pieces just made; turning one into a trap tile
    // would switch its piece off.
    if (!anchor) candidates.emplace_back(c);
  }
  for (engine::game_object* p : pieces)
    if (p)
      for (engine::game_object* c : p->children()) candidates.emplace_back(c);

  const auto trap = static_cast<std::size_t>(yuzhiti_xianjing);
  engine::game_object* trap_tpl = trap < m->yibanyuzhiti.size() ? m->yibanyuzhiti[trap].get() : nullptr;
  for (const auto& pick : Extensions::List_next(candidates, n)) {
    engine::game_object* tile = pick.get();
    if (!tile) continue;
    // Must come before the trap is instantiated under the same tile, or the trap would be switched
    // off with the other children.
    for (engine::game_object* c : tile->children()) c->set_active(false);
    if (auto* r = tile->get_component<engine::mesh_renderer>()) r->set_enabled(true);
    if (auto* c = tile->get_component<engine::collider>()) c->set_enabled(true);
    if (!trap_tpl) {
      engine::log_warn("floor trap: no general template 65");
      continue;
    }
    engine::game_object& t = w.instantiate(*trap_tpl, tile);
    // Tells the trap which room it belongs to, as the template cannot know it.
    if (auto* root = t.get_component_in_children<xianjing_shuxing>(true)) root->dangqian_shengchengguai = room;
  }
  diban_zhizao();
}

void dimian_shuxing::diban_zhizao() {
  engine::rng& r = engine::global_random();
  // Two floors in three get no ground pieces.
  if (r.range(0, 3) != 0) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || m->guai_ludi.empty()) return;
  int a = Extensions::Random(ludi_shuliang);
  const int count = static_cast<int>(object().child_count());
  std::vector<int> picked;
  // With 8 children there are 5 tiles behind the anchors, so a draw of 7 takes them all (3 to 7).
  // Without this branch the loop below could never collect 7 different indexes and would not end.
  if (count - 3 < a) {
    for (int i = 3; i < count; ++i) picked.push_back(i);
  } else {
    while (static_cast<int>(picked.size()) < a) {
      int i = r.range(3, count);
      if (std::find(picked.begin(), picked.end(), i) == picked.end()) picked.push_back(i);
    }
  }
  // Indexes become handles before anything is replaced, since each replacement adds and removes
  // children and would shift them.
  std::vector<engine::ref<engine::game_object>> slots;
  for (int i : picked) slots.emplace_back(object().child(static_cast<std::size_t>(i)));
  for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
    engine::game_object* slot = it->get();
    engine::ref<engine::game_object> tpl = Extensions::Random(m->guai_ludi);
    if (slot && tpl) replace_by_ground(object(), *slot, *tpl);
  }
}

// ---------------------------------------------------------------- edge

void dimian_bianyuan::start() {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  engine::game_object* anchor = gameObjects.empty() ? nullptr : gameObjects[0].get();
  // As on a floor, an anchor that is not part of this edge gives way to child 0.
  if (!anchor || !anchor->is_child_of(object())) {
    anchor = object().child(0);
    gameObjects.assign(1, anchor);
  }
  if (engine::game_object* piece = random_piece(m->dimian_bianyuan, anchor))
    piece->set_local_position(engine::vec3(-30.0f, 0.0f, 4.0f));

  engine::rng& r = engine::global_random();
  // Only one edge in 18 goes on to get ground pieces.
  if (r.range(0, 18) != 0) return;
  std::vector<int> picked;
  for (;;) {
    // The target is drawn again on every pass, which favours small counts: with one slot picked
    // the loop stops in 10 of 15 cases, with two in 13 of 15, with three for certain. No entry is
    // 0, so at least one slot is picked, and the seven slots always leave a free one.
    int c = Extensions::Random(ludi_shuliang);
    if (static_cast<int>(picked.size()) >= c) break;
    int i = r.range(slot_first, slot_last + 1);
    if (std::find(picked.begin(), picked.end(), i) == picked.end()) picked.push_back(i);
  }
  // Edges use only the first three ground templates, or fewer if the list is shorter; with none, k
  // becomes -1 and each slot is skipped.
  const int kinds = std::min<int>(3, static_cast<int>(m->guai_ludi.size()));
  std::vector<std::pair<int, engine::ref<engine::game_object>>> slots;
  for (int i : picked) slots.emplace_back(i, object().child(static_cast<std::size_t>(i)));
  for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
    engine::game_object* slot = it->second.get();
    int k = kinds > 0 ? r.range(0, kinds) : -1;
    engine::game_object* tpl = k >= 0 ? m->guai_ludi[static_cast<std::size_t>(k)].get() : nullptr;
    if (!slot || !tpl) {
      // an edge with fewer slots than the draw, or too few ground pieces, keeps its look
      engine::log_warn("edge " + object().name + ": ground-piece slot " + std::to_string(it->first) + " skipped");
      continue;
    }
    replace_by_ground(object(), *slot, *tpl);
  }
}
