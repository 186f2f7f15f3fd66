// Inside the physics system (not for game code): the collider and body
// records and the Bullet objects behind them.
#pragma once
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/physics.hpp"

namespace engine {

inline btVector3 to_bt(const vec3& v) { return {v.x, v.y, v.z}; }
inline vec3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(const quat& q) { return {q.x, q.y, q.z, q.w}; }
inline quat from_bt(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }

enum class collider_kind { box, sphere, capsule, other };

// The values a collider's shape is made from, to notice code changing them.
struct shape_params {
  std::array<float, 8> v{};
  friend bool operator==(const shape_params&, const shape_params&) = default;
};

// A solid collider with no body. Its shape and place never change (a static
// collider that changed is made anew), so its bounds are worked out once,
// not before every step as Bullet would.
struct still_object : btCollisionObject {
  static constexpr int tag = 0x5717;  // in the user index, to tell it from a body
  btVector3 lo, hi;
  int revision = -1;  // Bullet's update revision the bounds were worked out at
  btScalar threshold = -1;
  still_object() { setUserIndex3(tag); }
};

// Bullet's world, but with the still objects' bounds kept.
class dynamics_world : public btDiscreteDynamicsWorld {
public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override;
  // Makes contacts between units level and slippery, then solves.
  void solveConstraints(btContactSolverInfo& info) override;
};

struct collider_entry {
  // what the refresh loop reads for every entry comes first, within two
  // cache lines; the shapes follow
  slot_id id;
  std::uint64_t serial = 0;
  std::uint64_t seq = 0;  // registration order, the order entries are refreshed in
  collider_kind kind = collider_kind::other;
  bool dead = false;
  bool fresh = true;
  bool shape_dirty = true;  // changed since the static object was last checked against it
  bool trigger = false;     // the collider's trigger flag as of the last refresh
  shape_params params;
  std::uint64_t synced_clock = 0;

  // the body it moves with, recomputed when the hierarchy or the bodies change
  slot_id body;
  slot_id object;                    // the collider's object, which never changes
  std::uint64_t body_hierarchy = 0;  // the world's structure clock when `body` was found
  bool relook = false;               // a body was added above it or its body dropped

  // where the collider and its object were when added: only read ahead of
  // the refresh loop to fetch their memory early, never dereferenced
  const void* hint_collider = nullptr;
  const void* hint_object = nullptr;

  // cached world shape, refreshed when the transform or the params change
  world_shape shape;
  btDbvtNode* leaf = nullptr;
  btDbvtNode* trigger_leaf = nullptr;  // in trigger_tree: a trigger with no body
  // with a body: the bodiless triggers whose leaves touched a box around it,
  // as the trigger tree stood at a version
  std::vector<collider_entry*> triggers_seen;
  bounds triggers_seen_box;
  std::uint64_t triggers_seen_version = 0;

  // a solid collider with no body is a static Bullet object
  std::unique_ptr<btCollisionShape> static_shape;
  std::unique_ptr<still_object> static_object;
  world_shape static_made_from;
  int static_group = 0, static_mask = 0;
};

struct body_entry {
  slot_id id;
  bool dead = false;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> bt;
  std::unique_ptr<btCollisionShape> shape;  // compound, or empty when no solid colliders
  std::vector<std::unique_ptr<btCollisionShape>> child_shapes;
  // what the compound was built from: collider serial and shape in body space
  std::vector<std::pair<std::uint64_t, world_shape>> built_from;
  bool in_world = false;
  bool kinematic = false;
  float mass = 1.0f;
  int group = 0, mask = 0;
  std::uint64_t synced_clock = 0;
  std::optional<vec3> kinematic_target;  // a move_position for this step
};

struct trigger_pair {
  std::uint64_t lo_serial = 0, hi_serial = 0;
  slot_id lo, hi;
  friend bool operator<(const trigger_pair& a, const trigger_pair& b) {
    return a.lo_serial != b.lo_serial ? a.lo_serial < b.lo_serial : a.hi_serial < b.hi_serial;
  }
  bool same(const trigger_pair& o) const { return lo_serial == o.lo_serial && hi_serial == o.hi_serial; }
};

enum class trigger_kind { enter, stay, exit };
struct trigger_event {
  trigger_kind k;
  trigger_pair p;
};

// Layer matrix both ways, and no contacts between two things that never move.
struct pair_filter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
    if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
  }
};

struct physics::impl {
  impl();
  ~impl();

  physics* owner = nullptr;
  world* w = nullptr;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  dynamics_world dynamics{&dispatcher, &broadphase, &solver, &config};
  pair_filter filter;
  vec3 gravity{0.0f, -9.81f, 0.0f};
  std::array<std::uint32_t, layer_count> layer_masks;

  btDbvt tree;          // every registered collider, for queries and triggers
  btDbvt trigger_tree;  // the bodiless triggers, which bodies look for
  std::uint64_t trigger_tree_version = 1;  // moves with every change to its leaves
  btNodeStack stack;
  std::vector<collider_entry*> leaves;  // scratch for tree walks
  std::vector<std::unique_ptr<collider_entry>> colliders;
  std::unordered_map<std::uint64_t, collider_entry*> collider_by_slot;
  // each object's entries, by the object's slot index (the gen tells a reused slot)
  struct object_colliders {
    std::uint32_t gen = 0;
    std::vector<collider_entry*> entries;
  };
  std::vector<object_colliders> by_object;
  // the live entries with a body, in registration order, rebuilt when one
  // gains, changes or loses its body
  std::vector<collider_entry*> bodied;
  bool bodied_stale = true;
  // the entries sync_statics has anything to do for (bodiless solids and
  // those holding a static object), in registration order; a superset is
  // harmless, so it is rebuilt only when one gains or loses a body or the
  // trigger flag, or comes or goes
  std::vector<collider_entry*> static_side;
  bool static_side_stale = true;
  // A statics sync with nothing new to see does nothing, so it is skipped
  // unless the list was rebuilt, one of its entries changed shape (or was
  // left to look again), or a clock its checks read from has moved.
  struct statics_inputs {
    std::uint64_t flags = 0, layers = 0, triggers = 0, matrix = 0;
    friend bool operator==(const statics_inputs&, const statics_inputs&) = default;
  };
  statics_inputs statics_seen;
  bool statics_dirty = true;
  std::uint64_t layer_matrix_clock = 1;  // advances with every layer matrix write
  std::vector<std::unique_ptr<body_entry>> bodies;
  std::unordered_map<std::uint64_t, body_entry*> body_by_slot;
  bool any_dead = false;
  std::uint64_t next_seq = 0;
  std::uint64_t refreshed_shape_clock = 0;  // the colliders' shape clock then
  std::uint64_t refreshed_trigger_clock = 0;  // and their trigger clock
  bool refreshed = false;
  bool any_other_kind = false;               // a collider kind whose size cannot be watched
  std::vector<slot_id> moved;                // scratch: objects the world saw move
  std::vector<collider_entry*> due;          // scratch: entries to refresh
  std::vector<collider_entry*> relook_due;   // entries whose body may have changed
  std::vector<std::pair<std::uint64_t, const collider_entry*>> solid_scratch;  // sync_bodies
  std::vector<std::pair<std::uint64_t, world_shape>> kids_scratch;             // sync_bodies
  std::vector<trigger_pair> pairs;  // touching after the last step
  std::vector<trigger_pair> found_pairs;     // scratch: find_trigger_pairs
  std::vector<collider_entry*> near_scratch;  // scratch: find_trigger_pairs
  std::vector<trigger_event> events_scratch;  // scratch: deliver_triggers
  std::vector<slot_id> listeners_scratch;     // scratch: deliver_triggers
  std::set<int> warned_layers;

  static std::uint64_t key(const slot_id& id) { return (std::uint64_t(id.index) << 32) | id.gen; }
  // inline, as every pass over the colliders asks them
  int checked_layer(const game_object& o) {
    const int l = o.layer;
    return l >= 0 && l < layer_count ? l : layer_out_of_range(o);
  }
  int layer_out_of_range(const game_object& o);
  bool layers_collide(int a, int b) const;

  collider* resolve(const collider_entry& e) const {
    if (e.dead || !w) return nullptr;
    return static_cast<collider*>(w->component_at(e.id));
  }
  rigid_body* resolve(const body_entry& e) const {
    if (e.dead || !w) return nullptr;
    return static_cast<rigid_body*>(w->component_at(e.id));
  }
  void bind(world& world);

  // registry and the query cache
  void refresh();
  void refresh_all();
  void refresh_entry(collider_entry& e, collider& c);
  void check_unseen_changes();
  void place_trigger_leaf(collider_entry& e, const collider& c);
  void drop_collider(collider_entry& e);
  void drop_body(body_entry& e);
  void mark_relook(collider_entry& e);
  const std::vector<collider_entry*>& with_body();
  const std::vector<collider_entry*>& statics_to_sync();
  void list_under_object(collider_entry& e);
  void unlist_under_object(collider_entry& e);
  void compact();
  template <class Fn>
  void candidates(const bounds& box, Fn&& fn) {
    candidates_in(tree, box, fn);
  }
  template <class Fn>
  void candidates_in(btDbvt& in, const bounds& box, Fn&& fn);

  // Bullet side (physics_bodies.cpp)
  void sync_statics();
  bool statics_in_sync();
  void sync_bodies(float dt);
  void write_back_bodies();
  void remove_static(collider_entry& e);
  void remove_body_from_world(body_entry& e);

  // triggers
  const std::vector<trigger_pair>& find_trigger_pairs();
  void deliver_triggers(const std::vector<trigger_pair>& now);
};

// A Bullet shape for a world shape, placed at the returned transform.
std::unique_ptr<btCollisionShape> make_bt_shape(const world_shape& s, btTransform& placed);
bool same_shape(const world_shape& a, const world_shape& b, float tol = 1e-4f);

}  // namespace engine
