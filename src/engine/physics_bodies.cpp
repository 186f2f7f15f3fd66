// The Bullet side of the physics system: static colliders and rigid bodies
// follow the scene before each step, dynamic bodies write back after it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "engine/game_object.hpp"
#include "engine/lib_clock.hpp"
#include "engine/log.hpp"
#include "engine/physics_impl.hpp"

namespace engine {
namespace {

constexpr float kBoxMargin = 0.04f;

bool finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool near(const vec3& a, const vec3& b, float tol) { return glm::all(glm::lessThanEqual(glm::abs(a - b), vec3(tol))); }

// The shape as seen from a body at position p turned by q.
world_shape in_body_space(const world_shape& s, const vec3& p, const quat& q) {
  quat inv = glm::inverse(q);
  world_shape out = s;
  out.a = inv * (s.a - p);
  out.b = inv * (s.b - p);
  out.center = inv * (s.center - p);
  out.axes = glm::mat3_cast(inv) * s.axes;
  return out;
}

btTransform pose(const vec3& p, const quat& q) { return btTransform(to_bt(q), to_bt(p)); }

}  // namespace

std::unique_ptr<btCollisionShape> make_bt_shape(const world_shape& s, btTransform& placed) {
  lib_clock::scope lib;
  if (s.type == world_shape::kind::box) {
    auto box = std::make_unique<btBoxShape>(to_bt(s.half));
    // a thin box keeps its size: the margin lies inside the half-extents
    float thinnest = std::min({s.half.x, s.half.y, s.half.z});
    box->setMargin(std::min(kBoxMargin, thinnest * 0.5f));
    placed = pose(s.center, glm::quat_cast(s.axes));
    return box;
  }
  vec3 axis = s.b - s.a;
  float len = glm::length(axis);
  if (len < 1e-6f) {
    placed = pose(s.center, identity_rotation());
    return std::make_unique<btSphereShape>(s.radius);
  }
  // Bullet's capsule runs along its y axis
  placed = pose(s.center, glm::rotation(vec_up, axis / len));
  return std::make_unique<btCapsuleShape>(s.radius, len);
}

bool same_shape(const world_shape& a, const world_shape& b, float tol) {
  if (a.type != b.type) return false;
  if (a.type == world_shape::kind::capsule)
    return near(a.a, b.a, tol) && near(a.b, b.b, tol) && std::abs(a.radius - b.radius) <= tol;
  for (int i = 0; i < 3; ++i)
    if (!near(a.axes[i], b.axes[i], tol)) return false;
  return near(a.center, b.center, tol) && near(a.half, b.half, tol);
}

// As Bullet's own pass, in the same order and with the same bounds handed to
// the broadphase, so the simulation is unchanged; a still object's bounds are
// only worked out again if Bullet saw its place or shape set.
void dynamics_world::updateAabbs() {
  const btScalar t = gContactBreakingThreshold;
  const btVector3 threshold(t, t, t);
  for (int i = 0; i < m_collisionObjects.size(); i++) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!(m_forceUpdateAllAabbs || o->isActive())) continue;
    if (o->getUserIndex3() != still_object::tag || !o->isStaticObject() ||
        o->getInternalType() != btCollisionObject::CO_COLLISION_OBJECT) {
      updateSingleAabb(o);
      continue;
    }
    auto* s = static_cast<still_object*>(o);
    if (s->revision != o->getUpdateRevisionInternal() || s->threshold != t) {
      btVector3 lo, hi;
      o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
      lo -= threshold;
      hi += threshold;
      s->lo = lo;
      s->hi = hi;
      s->revision = o->getUpdateRevisionInternal();
      s->threshold = t;
    }
#if defined(KERVALO_CHECK_PHYSICS_CACHE) || !defined(NDEBUG)
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    lo -= threshold;
    hi += threshold;
    if (!(lo == s->lo) || !(hi == s->hi)) {
      log_error("physics: a still object's bounds changed without notice");
#ifdef KERVALO_CHECK_PHYSICS_CACHE
      std::abort();
#endif
      s->lo = lo;
      s->hi = hi;
    }
#endif
    m_broadphasePairCache->setAabb(o->getBroadphaseHandle(), s->lo, s->hi, m_dispatcher1);
  }
}

void physics::impl::remove_static(collider_entry& e) {
  if (e.static_object) {
    lib_clock::scope lib;
    dynamics.removeCollisionObject(e.static_object.get());
  }
  e.static_object.reset();
  e.static_shape.reset();
}

void physics::impl::remove_body_from_world(body_entry& e) {
  if (e.in_world && e.bt) {
    lib_clock::scope lib;
    dynamics.removeRigidBody(e.bt.get());
  }
  e.in_world = false;
}

void physics::impl::sync_statics() {
  // a body destroyed without ever joining the physics (it was added to an
  // inactive object) is never dropped: its colliders look again
  for (collider_entry* e : with_body())
    if (!w->component_at(e->body)) mark_relook(*e);
  // the others have nothing to do: a collider with a body and no static
  // object, or a trigger with none (the flag is as the refresh just saw it:
  // a change to any trigger flag makes it look at every collider)
  const bool rebuilt = static_side_stale;
  const std::vector<collider_entry*>& list = statics_to_sync();
  const statics_inputs now{w->flags_clock(), detail::layer_clock, detail::collider_trigger_clock, layer_matrix_clock};
  if (!rebuilt && !statics_dirty && now == statics_seen) {
#if defined(KERVALO_CHECK_PHYSICS_CACHE) || !defined(NDEBUG)
    if (statics_in_sync()) return;
    log_error("physics: a static collider changed without notice");
#ifdef KERVALO_CHECK_PHYSICS_CACHE
    std::abort();
#endif
#else
    return;
#endif
  }
  statics_seen = now;
  statics_dirty = false;
  for (collider_entry* ep : list) {
    collider_entry& e = *ep;
    // one with a body is part of the body's compound
    if (e.body.world != 0) {
      remove_static(e);
      continue;
    }
    if (e.trigger && !e.static_object) continue;
    collider* c = resolve(e);
    bool wanted = c && !c->is_trigger && c->is_active_and_enabled();
    if (!wanted) {
      remove_static(e);
      continue;
    }
    int layer = checked_layer(c->object());
    int group = static_cast<int>(1u << layer), mask = static_cast<int>(layer_masks[layer]);
    // the shape is only compared again once it has changed
    bool same = e.static_object && group == e.static_group && mask == e.static_mask &&
                (!e.shape_dirty || same_shape(e.static_made_from, e.shape));
    e.shape_dirty = false;
    if (same) continue;
    // a static collider that moved or changed is rebuilt: that is rare
    remove_static(e);
    btTransform placed;
    e.static_shape = make_bt_shape(e.shape, placed);
    e.static_object = std::make_unique<still_object>();
    e.static_object->setCollisionShape(e.static_shape.get());
    e.static_object->setWorldTransform(placed);
    e.static_object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    {
      lib_clock::scope lib;
      dynamics.addCollisionObject(e.static_object.get(), group, mask);
    }
    e.static_made_from = e.shape;
    e.static_group = group;
    e.static_mask = mask;
    // a shape that does not equal itself (not finite) is rebuilt every step
    e.shape_dirty = !same_shape(e.shape, e.shape);
    if (e.shape_dirty) statics_dirty = true;
  }
}

// Whether a statics sync now would leave everything as it is (debug and
// sanitizer builds check this whenever the sync is skipped).
bool physics::impl::statics_in_sync() {
  for (collider_entry* ep : statics_to_sync()) {
    const collider_entry& e = *ep;
    if (e.body.world != 0) {
      if (e.static_object) return false;
      continue;
    }
    if (e.trigger && !e.static_object) continue;
    collider* c = resolve(e);
    if (!(c && !c->is_trigger && c->is_active_and_enabled())) {
      if (e.static_object) return false;
      continue;
    }
    const int layer = checked_layer(c->object());
    if (!e.static_object || e.shape_dirty || e.static_group != static_cast<int>(1u << layer) ||
        e.static_mask != static_cast<int>(layer_masks[layer]))
      return false;
  }
  return true;
}

namespace {

using child_list = std::vector<std::pair<std::uint64_t, world_shape>>;

bool same_children(const child_list& a, const child_list& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].first != b[i].first || !same_shape(a[i].second, b[i].second)) return false;
  return true;
}

float body_mass(const rigid_body& rb) { return rb.mass > 1e-6f && std::isfinite(rb.mass) ? rb.mass : 1e-6f; }

// A lunge or a knock-back can carry a body further than its own width in one
// step, straight through a wall or a sealed door; and a fast body whose
// rounded bottom meets a wall's top edge (it stands on a tall monster) is
// lifted over it by the contact. Bullet only sweeps convex bodies and ours are
// compounds, so past a walking pace we sweep a box nearly the size of the
// body's bounds, from just above its feet to just below its top, against the
// static world and let it go no further into the first wall it would meet.
// Other bodies get the same sweep with a rounded shape (a box's corners would
// catch a body it only passes): a lunge that went deep into one had the solver
// throw the two apart, upward as often as not, onto or over each other.
struct fast_sweep : btCollisionWorld::ClosestConvexResultCallback {
  fast_sweep(const btVector3& from, const btVector3& to, const btCollisionObject* self, bool bodies)
      : ClosestConvexResultCallback(from, to), self_(self), bodies_(bodies) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!other || other == self_ || !other->hasContactResponse()) return false;
    const bool wanted = bodies_ ? !other->isStaticOrKinematicObject() : other->isStaticObject();
    return wanted && ClosestConvexResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    // a face the move leaves, or one it only slides along, does not stop it;
    // a move slid along a slanted wall meets that wall again a hair inward
    btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    const btVector3 move = m_convexToWorld - m_convexFromWorld;
    if (n.dot(move) >= -0.02f * n.length() * move.length()) return 1.0f;
    // a body under or over this one is not in its way: it slides off that
    if (bodies_ && n.length2() > 0.0f && std::abs(n.normalized().y()) > 0.5f) return 1.0f;
    return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
  }

private:
  const btCollisionObject* self_;
  bool bodies_;
};

btVector3 stop_at(btDiscreteDynamicsWorld& world, const btRigidBody& bt, const btVector3& v, float dt, int group,
                  int mask, bool bodies) {
  lib_clock::scope lib;
  btVector3 lo, hi;
  bt.getCollisionShape()->getAabb(bt.getWorldTransform(), lo, hi);
  const btVector3 half = (hi - lo) * 0.5f;
  const btScalar thinnest = std::min(half.x(), std::min(half.y(), half.z()));
  const btVector3 move = v * dt;
  // a quarter of its width in a step is faster than any unit walks
  if (!(thinnest > 0.0f) || move.length2() <= 0.0625f * thinnest * thinnest) return v;
  const btVector3 from = (lo + hi) * 0.5f;
  btBoxShape box(btVector3(half.x() * 0.95f, half.y() * 0.9f, half.z() * 0.95f));
  const btScalar radius = 0.95f * std::min(half.x(), half.z());
  btCapsuleShape round(radius, std::max(btScalar(0.0f), 1.8f * half.y() - 2.0f * radius));
  btConvexShape* shape = bodies ? static_cast<btConvexShape*>(&round) : &box;
  // the first wall or body a velocity would meet in this step, if any
  auto sweep = [&](const btVector3& vel, btScalar& fraction, btVector3& normal) {
    fast_sweep hit(from, from + vel * dt, &bt, bodies);
    hit.m_collisionFilterGroup = group;
    hit.m_collisionFilterMask = mask;
    btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
    a.setOrigin(from);
    b.setOrigin(from + vel * dt);
    world.convexSweepTest(shape, a, b, hit);
    fraction = hit.m_closestHitFraction;
    normal = hit.m_hitNormalWorld;
    return hit.hasHit();
  };
  btScalar f = 1.0f;
  btVector3 n;
  if (!sweep(v, f, n)) return v;
  n.setY(0.0f);
  // a floor or a ceiling: stop short of it
  if (n.length2() < 0.25f) return v * f;
  // a wall: no further into it than the contact, but on along it as the
  // solver would slide it, so a body pressing at a slant does not stick
  n.normalize();
  const btScalar into = v.dot(n);
  if (!(into < 0.0f)) return v;
  const btVector3 slid = v - n * (into * (1.0f - f));
  // sliding into a second wall (a corner) stops short of that one
  btScalar f2 = 1.0f;
  btVector3 n2;
  return sweep(slid, f2, n2) ? slid * f2 : slid;
}

}  // namespace

void physics::impl::sync_bodies(float dt) {
  // the solid colliders of each body, by body and then creation order
  std::vector<std::pair<std::uint64_t, const collider_entry*>>& solid = solid_scratch;
  solid.clear();
  for (collider_entry* ep : with_body()) {
    collider_entry& e = *ep;
    if (e.body.world == 0) continue;
    collider* c = resolve(e);
    if (c && !c->is_trigger && c->is_active_and_enabled()) solid.emplace_back(key(e.body), &e);
  }
  std::sort(solid.begin(), solid.end(), [](const auto& x, const auto& y) {
    return x.first != y.first ? x.first < y.first : x.second->serial < y.second->serial;
  });

  for (auto& bp : bodies) {
    body_entry& b = *bp;
    rigid_body* rb = resolve(b);
    if (!rb) {
      drop_body(b);
      continue;
    }
    game_object& o = rb->object();
    if (!o.active_in_hierarchy()) {
      remove_body_from_world(b);
      continue;
    }
    bool kinematic = rb->is_kinematic;
    std::optional<vec3> move = rb->take_pending_move();
    if (move && !kinematic) o.set_position(*move);
    vec3 p = o.position();
    quat q = o.rotation();

    child_list& kids = kids_scratch;
    kids.clear();
    const std::uint64_t body_key = key(b.id);
    auto from = std::lower_bound(solid.begin(), solid.end(), body_key,
                                 [](const auto& x, std::uint64_t k) { return x.first < k; });
    for (auto it = from; it != solid.end() && it->first == body_key; ++it)
      kids.emplace_back(it->second->serial, in_body_space(it->second->shape, p, q));

    float mass = body_mass(*rb);
    bool rebuilt = false;
    if (!b.bt || kinematic != b.kinematic || !same_children(kids, b.built_from)) {
      remove_body_from_world(b);
      b.bt.reset();
      b.motion.reset();
      b.child_shapes.clear();
      if (kids.empty()) {
        b.shape = std::make_unique<btEmptyShape>();
      } else {
        auto compound = std::make_unique<btCompoundShape>();
        for (const auto& [serial, s] : kids) {
          btTransform placed;
          b.child_shapes.push_back(make_bt_shape(s, placed));
          compound->addChildShape(placed, b.child_shapes.back().get());
        }
        b.shape = std::move(compound);
      }
      btVector3 inertia(0, 0, 0);
      if (!kinematic && !kids.empty()) b.shape->calculateLocalInertia(mass, inertia);
      if (!kinematic && kids.empty()) inertia = btVector3(mass, mass, mass);
      b.motion = std::make_unique<btDefaultMotionState>(pose(p, q));
      btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass, b.motion.get(), b.shape.get(), inertia);
      b.bt = std::make_unique<btRigidBody>(info);
      b.bt->setUserPointer(&b);  // tells a unit's body from other bodies before a solve
      if (kinematic) b.bt->setCollisionFlags(b.bt->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // bodies never sleep: code may set a velocity at any time
      b.bt->setActivationState(DISABLE_DEACTIVATION);
      b.built_from.swap(kids);
      b.kinematic = kinematic;
      b.mass = mass;
      rebuilt = true;
    }

    int layer = checked_layer(o);
    int group = static_cast<int>(1u << layer), mask = static_cast<int>(layer_masks[layer]);
    if (b.in_world && (group != b.group || mask != b.mask)) remove_body_from_world(b);
    bool added = false;
    if (!b.in_world) {
      lib_clock::scope lib;
      dynamics.addRigidBody(b.bt.get(), group, mask);
      b.in_world = true;
      b.group = group;
      b.mask = mask;
      added = true;
    }

    btRigidBody& bt = *b.bt;
    b.kinematic_target.reset();
    if (kinematic) {
      vec3 target = move ? *move : p;
      if (added) {
        bt.setWorldTransform(pose(p, q));
        bt.setInterpolationWorldTransform(pose(p, q));
      }
      // Bullet reads a kinematic body's pose from its motion state and
      // works out the velocity it pushes with
      b.motion->setWorldTransform(pose(target, q));
      if (move) b.kinematic_target = target;
      continue;
    }

    if (rebuilt || added || o.transform_changed_since(b.synced_clock)) {
      bt.setWorldTransform(pose(p, q));
      bt.setInterpolationWorldTransform(pose(p, q));
      b.motion->setWorldTransform(pose(p, q));
    }
    if (mass != b.mass) {
      btVector3 inertia(mass, mass, mass);
      if (!b.built_from.empty()) b.shape->calculateLocalInertia(mass, inertia);
      bt.setMassProps(mass, inertia);
      bt.updateInertiaTensor();
      b.mass = mass;
    }
    rb->velocity += rb->take_pending_acceleration() * dt;
    // one bad value would poison the whole simulation
    if (!finite(rb->velocity)) {
      log_warn("physics: non-finite velocity on \"" + o.name + "\"; set to zero");
      rb->velocity = vec3(0.0f);
    }
    btVector3 velocity = to_bt(rb->velocity);
    if (!b.built_from.empty()) {
      velocity = stop_at(dynamics, bt, velocity, dt, group, mask, false);
      if (rb->stop_at_bodies) {
        const btVector3 free = velocity;
        velocity = stop_at(dynamics, bt, velocity, dt, group, mask, true);
        // sliding along a body may turn it into a wall it was not heading for
        if (velocity != free) velocity = stop_at(dynamics, bt, velocity, dt, group, mask, false);
      }
    }
    bt.setLinearVelocity(velocity);
    if (rb->use_gravity) {
      bt.setFlags(bt.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      bt.setGravity(to_bt(gravity));
    } else {
      bt.setFlags(bt.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      bt.setGravity(btVector3(0, 0, 0));
    }
    if (rb->freeze_rotation) {
      bt.setAngularFactor(0.0f);
      bt.setAngularVelocity(btVector3(0, 0, 0));
    } else {
      bt.setAngularFactor(1.0f);
    }
  }
}

// How upward a contact's normal is for a unit to stand on it: a floor, a
// step, a slope no steeper than 60 degrees.
constexpr btScalar kStandOn = 0.5f;
// The tallest thing a unit walks up over, from its feet.
constexpr btScalar kStepHeight = 0.6f;

// Before the solver runs, every contact between two units is made level and
// slippery. The solver pushed a unit out of another along their contact's
// normal, upward as often as not when one walked, was knocked or ended a roll
// inside a bigger one, and the friction of that top held it up there for
// seconds, over every hero shot; a hero squeezed between two pets against a
// wall rose up their sides. Units stand on the floor and scenery, never on
// each other: one that lands on another's head slides off it.
void dynamics_world::solveConstraints(btContactSolverInfo& info) {
  const int count = m_dispatcher1->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* pm = m_dispatcher1->getManifoldByIndexInternal(i);
    const btRigidBody* a = btRigidBody::upcast(pm->getBody0());
    const btRigidBody* b = btRigidBody::upcast(pm->getBody1());
    const bool unit_a = a && !a->isStaticOrKinematicObject() && a->getUserPointer();
    const bool unit_b = b && !b->isStaticOrKinematicObject() && b->getUserPointer();
    if (unit_a != unit_b) {
      // a wall holds no one up: a unit pushed into one by the player and a
      // pet behind it went up the face on its friction. The face grips a unit
      // no more, unless it is a step low enough to climb (a rock on the floor).
      const btCollisionObject* unit = unit_a ? pm->getBody0() : pm->getBody1();
      const btCollisionObject* other = unit_a ? pm->getBody1() : pm->getBody0();
      btVector3 ulo, uhi, olo, ohi;
      unit->getCollisionShape()->getAabb(unit->getWorldTransform(), ulo, uhi);
      other->getCollisionShape()->getAabb(other->getWorldTransform(), olo, ohi);
      if (ohi.y() - ulo.y() <= kStepHeight) continue;
      for (int k = 0; k < pm->getNumContacts(); ++k)
        if (std::abs(pm->getContactPoint(k).m_normalWorldOnB.y()) < kStandOn)
          pm->getContactPoint(k).m_combinedFriction = 0.0f;
      continue;
    }
    if (!unit_a) continue;
    btVector3 apart = a->getWorldTransform().getOrigin() - b->getWorldTransform().getOrigin();
    apart.setY(0.0f);
    // straight on top: any way off will do, the same one every run
    apart = apart.length2() > 1e-8f ? apart.normalized() : btVector3(1.0f, 0.0f, 0.0f);
    for (int k = 0; k < pm->getNumContacts(); ++k) {
      btManifoldPoint& pt = pm->getContactPoint(k);
      // the normal on b points at a
      btVector3 level = pt.m_normalWorldOnB;
      level.setY(0.0f);
      pt.m_normalWorldOnB = level.length2() > 1e-6f ? level.normalized() : apart;
      pt.m_combinedFriction = 0.0f;
    }
  }
  btDiscreteDynamicsWorld::solveConstraints(info);
}

void physics::impl::write_back_bodies() {
  for (auto& bp : bodies) {
    body_entry& b = *bp;
    rigid_body* rb = resolve(b);
    if (!rb || !b.in_world) continue;
    game_object& o = rb->object();
    if (b.kinematic) {
      if (b.kinematic_target) o.set_position(*b.kinematic_target);
    } else {
      const btTransform& t = b.bt->getWorldTransform();
      o.set_position(from_bt(t.getOrigin()));
      if (!rb->freeze_rotation) o.set_rotation(from_bt(t.getRotation()));
      rb->velocity = from_bt(b.bt->getLinearVelocity());
    }
    b.synced_clock = transform_clock();
  }
}

}  // namespace engine
