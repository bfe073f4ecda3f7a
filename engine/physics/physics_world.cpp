/*
 * Runs the simulation of an engine's colliders and rigid bodies on Bullet and tells listeners
 * which contacts began or ended. A collider in the world has a ColliderEntry that owns its shape
 * and its Bullet body; RefreshBinding decides which entry a RigidBody drives, and Bind rebuilds
 * the Bullet body to suit. Step then pushes moved transforms in, simulates, writes dynamic poses
 * back, compares the touching pairs with those of the previous step and delivers the differences.
 * Listeners may change the world while being called, so delivery works from handles and copies.
 * PhysicsWorld is the public front over WorldImpl.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/json_number.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/world_impl.h"

namespace engine::physics {

namespace {

// Gives a pair one key whichever way round it comes, with the smaller id in the high half: ids 5
// and 3, in either order, give (3 << 32) | 5.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

// Takes handles to both colliders while the entries still exist. Deliver works from those handles
// and does not follow the entry pointers in the copied pair, which may be stale by then.
PendingContact MakeContact(std::uint64_t key, const ContactPair& pair, bool enter) {
  return {key,
          enter,
          false,
          pair,
          pair.a->collider->Handle<Collider>(),
          pair.b->collider->Handle<Collider>()};
}

// Calls `call` on every active listener of type L on the object, while `other` lives.
template <typename L, typename F>
void Tell(GameObject& object, const Ref<Collider>& other, F call) {
  // Handles are gathered before the first call, because a listener may add or destroy components
  // and so disturb the list being walked.
  std::vector<Ref<Component>> listeners;
  for (Component* c : object.Components()) {
    if (dynamic_cast<L*>(c)) listeners.push_back(c->Handle());
  }
  for (const Ref<Component>& ref : listeners) {
    Component* c = ref.Get();
    // Checked again before each call: an earlier listener may have destroyed the other collider,
    // and the remaining ones would be handed a dead object.
    if (!other) return;
    if (c && c->IsActiveAndEnabled()) call(*dynamic_cast<L*>(c));
  }
}

}  // namespace

// ---- filters ----

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) const {
  const ColliderEntry* a = EntryOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
  const ColliderEntry* b = EntryOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
  return a && b && world.ShouldPair(*a, *b);
}

// Reads the layer from the object as it is now, not the copy kept in the entry, so a layer change
// counts for queries before the next sync. The walk up the parents makes ignoring a character also
// ignore a collider on its hand, however deep.
bool QueryFilter::Accepts(const btCollisionObject* object) const {
  const ColliderEntry* e = EntryOf(object);
  if (!e || (e->trigger && !triggers)) return false;
  if (!InMask(mask, LayerOf(*e->collider))) return false;
  if (ignore) {
    for (const GameObject* o = &e->collider->Object(); o; o = o->Parent()) {
      if (o == ignore) return false;
    }
  }
  return true;
}

// Decides whether Bullet tracks a pair. Two plain static colliders fail, a static trigger and a
// kinematic body pass because one side has a body, and two colliders that belong to the same body
// are refused so that it does not collide with itself.
bool WorldImpl::ShouldPair(const ColliderEntry& a, const ColliderEntry& b) const {
  if (&a == &b) return false;
  const bool dynamic = a.kind == BodyKind::Dynamic || b.kind == BodyKind::Dynamic;
  const bool triggerWithBody = (a.trigger || b.trigger) && (a.body || b.body);
  // Static and kinematic things neither push each other nor report collisions.
  if (!dynamic && !triggerWithBody) return false;
  if (!LayersCollide(a.layer, b.layer)) return false;
  const RigidBody* body = a.collider->AttachedRigidBody();
  return !body || body != b.collider->AttachedRigidBody();
}

// ---- the world ----

WorldImpl::WorldImpl(Engine& e) : engine(e) {
  std::fill(std::begin(collisionMatrix), std::end(collisionMatrix), kAllLayers);
  world.setGravity(btVector3(0.0F, -9.81F, 0.0F));
  // Bullet asks this filter when a pair first overlaps and then caches the pair, so a change to
  // what the filter reads takes effect through Reinsert.
  world.getPairCache()->setOverlapFilterCallback(&pairFilter);
  // Static colliders refresh their bounds only when they move (see PushPose).
  world.setForceUpdateAllAabbs(false);
  stepHook =
      engine.OnAfterPhysicsStep().Subscribe([this] { Step(engine.GetTime().fixedDeltaTime); });
}

WorldImpl::~WorldImpl() {
  // The subscription captures this, so it is dropped before anything it would step is taken apart.
  stepHook.Reset();
  for (auto& e : entries) {
    if (e->object) world.removeRigidBody(e->object.get());
    // Colliders and bodies can outlive the world; clearing their pointers keeps them from reaching
    // entries that are about to be freed.
    e->collider->entry_ = nullptr;
    e->collider->world_ = nullptr;
  }
  for (RigidBody* body : bodies) {
    body->entry_ = nullptr;
    body->world_ = nullptr;
  }
  entries.clear();
}

BodyKind WorldImpl::KindFor(const Collider& collider, const RigidBody* body) const {
  if (!body) return BodyKind::Static;
  // Tested before the concave case, so a body already set to kinematic may use a mesh without the
  // warning.
  if (body->IsKinematic()) return BodyKind::Kinematic;
  if (collider.IsConcave()) {
    engine.GetLog().Warning("RigidBody on \"" + body->Object().Path() +
                            "\" cannot simulate a mesh or height-field collider; it moves as "
                            "kinematic");
    return BodyKind::Kinematic;
  }
  return BodyKind::Dynamic;
}

void WorldImpl::AddToWorld(ColliderEntry& entry) {
  btRigidBody& o = *entry.object;
  world.addRigidBody(&o);
  Changed(entry);
  switch (entry.kind) {
    case BodyKind::Static:
      // Keeps static colliders out of the per-step bounds update.
      o.setActivationState(ISLAND_SLEEPING);
      break;
    case BodyKind::Kinematic:
      // A kinematic body is moved from outside the simulation, so Bullet must not put it to sleep
      // for seeming idle.
      o.setActivationState(DISABLE_DEACTIVATION);
      break;
    case BodyKind::Dynamic:
      o.activate(true);
      break;
  }
}

// Builds the Bullet body from the entry's kind, body and trigger flag, which the caller must have
// set. There must be no old object in the world at this point; callers run DestroyObject first.
void WorldImpl::CreateObject(ColliderEntry& entry) {
  Collider& collider = *entry.collider;
  const Pose pose = ObjectPose(collider.Object());
  // The shape has the scale built in, so it is remade only when the scale differs. If no shape can
  // be made for the new scale, the old shape and its recorded scale stay together.
  if (pose.scale != entry.scale) {
    if (auto shape = collider.CreateShape(pose.scale)) {
      entry.shape = std::move(shape);
      entry.scale = pose.scale;
    }
  }
  entry.lastPosition = pose.position;
  entry.lastRotation = pose.rotation;
  entry.layer = LayerOf(collider);

  const bool dynamic = entry.kind == BodyKind::Dynamic;
  const btScalar mass = dynamic ? entry.body->Mass() : 0.0F;
  btVector3 inertia(0.0F, 0.0F, 0.0F);
  if (dynamic) entry.shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, entry.shape.get(), inertia);
  info.m_startWorldTransform = ShapeTransform(collider, pose);
  entry.object = std::make_unique<btRigidBody>(info);
  btRigidBody& o = *entry.object;
  // Leads from Bullet's object back to the entry. It is set before the object joins the world, as
  // the filters look entries up from Bullet's objects.
  o.setUserPointer(&entry);
  // Bullet marks a body of zero mass as static when it is constructed, which would be wrong for a
  // kinematic one. The bits are cleared and set again from the kind; a dynamic body gets neither.
  int flags = o.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (entry.kind == BodyKind::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
  if (entry.kind == BodyKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (entry.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  AddToWorld(entry);
  // Runs after AddToWorld because adding a dynamic body gives it the world's gravity, which the
  // body's own settings may switch off. The velocities are those kept by SaveBodyState, so a
  // rebuild does not stop a moving body.
  if (dynamic) {
    ApplyBodySettings(entry);
    o.setLinearVelocity(ToBt(entry.body->velocity_));
    o.setAngularVelocity(ToBt(entry.body->angularVelocity_));
  }
}

void WorldImpl::DestroyObject(ColliderEntry& entry, bool wakeTouching) {
  if (!entry.object) return;
  Changed(entry);
  // Must come before the removal, which drops the contact manifolds that WakeTouching searches.
  if (wakeTouching) WakeTouching(entry.object.get());
  world.removeRigidBody(entry.object.get());
  entry.object.reset();
}

// Taking the object out discards its cached pairs, and adding it again runs them through the pair
// filter with the current layers.
void WorldImpl::Reinsert(ColliderEntry& entry) {
  world.removeRigidBody(entry.object.get());
  AddToWorld(entry);
}

// Wakes what shares a manifold with the object. Without it a crate asleep on a floor that is moved
// or removed would stay hanging in the air. The cost grows with the number of manifolds in the
// world, not with the neighbours of this object.
void WorldImpl::WakeTouching(const btCollisionObject* object) {
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* other = m->getBody0() == object   ? m->getBody1()
                                     : m->getBody1() == object ? m->getBody0()
                                                               : nullptr;
    if (other) const_cast<btCollisionObject*>(other)->activate();  // NOLINT: Bullet's API
  }
}

void WorldImpl::ApplyBodySettings(ColliderEntry& entry) {
  if (entry.kind != BodyKind::Dynamic) return;
  const RigidBody& body = *entry.body;
  btRigidBody& o = *entry.object;
  btVector3 inertia(0.0F, 0.0F, 0.0F);
  entry.shape->calculateLocalInertia(body.Mass(), inertia);
  o.setMassProps(body.Mass(), inertia);
  // The world-space inertia is derived from the local one, and setMassProps does not refresh it.
  o.updateInertiaTensor();
  o.setDamping(body.Drag(), body.AngularDrag());
  if (body.UseGravity()) {
    o.setFlags(o.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    o.setGravity(world.getGravity());
  } else {
    // The flag keeps a later change of the world's gravity from reaching this body, and the zero
    // clears the gravity it already has.
    o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    o.setGravity(btVector3(0.0F, 0.0F, 0.0F));
  }
  // Bullet scales angular impulses by this factor, so 0 keeps contacts and torques from turning
  // the body.
  o.setAngularFactor(body.FreezeRotation() ? 0.0F : 1.0F);
  // A sleeping body would not show the new settings until something else woke it.
  o.activate(true);
}

// Copies the simulated velocities to the component, where they survive the Bullet body and where
// CreateObject reads them. It has to run before the object is destroyed and while the entry still
// has its old kind and body.
void WorldImpl::SaveBodyState(ColliderEntry& entry) {
  if (!entry.body || !entry.object || entry.kind != BodyKind::Dynamic) return;
  entry.body->velocity_ = ToGlm(entry.object->getLinearVelocity());
  entry.body->angularVelocity_ = ToGlm(entry.object->getAngularVelocity());
}

// Rebuilds the entry for a body, or as a static collider when body is null. The order matters: the
// velocity is saved under the old binding, the old object is removed, and the new kind is worked
// out before CreateObject reads it.
void WorldImpl::Bind(ColliderEntry& entry, RigidBody* body) {
  SaveBodyState(entry);
  if (entry.body && entry.body != body) entry.body->entry_ = nullptr;
  DestroyObject(entry, true);
  entry.body = body;
  if (body) body->entry_ = &entry;
  entry.kind = KindFor(*entry.collider, body);
  CreateObject(entry);
}

// Picks the first active body on the object that has joined the world, and one collider for it to
// drive, a solid one before a trigger. With a trigger sphere and a solid box, the box is simulated
// and the sphere becomes static. A body without colliders drives nothing.
void WorldImpl::RefreshBinding(GameObject& object) {
  RigidBody* body = nullptr;
  // Kept between calls (pooled objects come back often); taken out while in use, so that a
  // call made meanwhile by a contact report gets a list of its own.
  std::vector<ColliderEntry*> own = std::move(bindingScratch);
  own.clear();
  object.ForEachComponent([&](Component& c) {
    auto* b = dynamic_cast<RigidBody*>(&c);
    if (!body && b && b->IsActiveAndEnabled() && b->world_) body = b;
    auto* collider = dynamic_cast<Collider*>(&c);
    if (collider && collider->entry_) own.push_back(collider->entry_);
  });
  ColliderEntry* chosen = nullptr;
  if (body) {
    const auto solid = std::find_if(own.begin(), own.end(), [](auto* e) { return !e->trigger; });
    chosen = solid != own.end() ? *solid : own.empty() ? nullptr : own.front();
  }
  for (ColliderEntry* e : own) {
    RigidBody* want = e == chosen ? body : nullptr;
    // A new entry has no Bullet object yet, and this second test is what gets it built even when
    // it needs no body.
    if (e->body != want || !e->object) Bind(*e, want);
  }
  bindingScratch = std::move(own);
}

void WorldImpl::AddCollider(Collider& collider) {
  if (collider.entry_) return;
  const Pose pose = ObjectPose(collider.Object());
  auto shape = collider.CreateShape(pose.scale);
  if (!shape) return;  // joins once it has a shape (see RebuildCollider)
  auto entry = std::make_unique<ColliderEntry>();
  entry->collider = &collider;
  entry->id = nextId++;
  // When the counter wraps around, 0 is skipped as an id.
  if (nextId == 0) nextId = 1;
  entry->index = entries.size();
  entry->shape = std::move(shape);
  entry->scale = pose.scale;
  entry->trigger = collider.IsTrigger();
  // Set before RefreshBinding, which finds the object's entries through this pointer and creates
  // the Bullet body.
  collider.entry_ = entry.get();
  entries.push_back(std::move(entry));
  RefreshBinding(collider.Object());
}

// Takes a collider out of the world. With orderly set, neighbours are woken, exits are reported
// and another collider may take over the body; without it the entry just goes, with no calls to
// listeners.
void WorldImpl::RemoveCollider(Collider& collider, bool orderly) {
  ColliderEntry* e = collider.entry_;
  if (!e) return;
  const std::uint32_t id = e->id;
  std::vector<PendingContact> exits;
  for (auto it = contacts.begin(); it != contacts.end();) {
    if (it->second.a == e || it->second.b == e) {
      const ContactPair& pair = it->second;
      // An exit is owed only if some side heard the enter.
      if (orderly && (pair.toldA || pair.toldB)) {
        exits.push_back(MakeContact(it->first, pair, false));
      }
      it = contacts.erase(it);
    } else {
      ++it;
    }
  }
  // Reports still queued for this collider are cancelled. A waiting exit moves to the list
  // reported below, while a waiting enter is dropped, since nobody has heard of that contact.
  for (PendingContact& p : pending) {
    if (p.done || !p.Involves(id)) continue;
    p.done = true;
    if (orderly && !p.enter) exits.push_back(p);
  }
  // Copied out because the entry is freed further down.
  RigidBody* body = e->body;
  SaveBodyState(*e);
  if (body) body->entry_ = nullptr;
  DestroyObject(*e, orderly);
  const std::size_t index = e->index;
  collider.entry_ = nullptr;
  // The last entry fills the gap, so nothing is shifted but the order changes: removing index 1 of
  // five puts the former index 4 there, and its stored index must follow. When the removed entry
  // is itself the last, the move onto itself leaves it in place for pop_back.
  entries[index] = std::move(entries.back());
  entries[index]->index = index;
  entries.pop_back();
  if (!orderly) return;
  // Another collider of the body's object may take over.
  if (body && body->IsActiveAndEnabled()) RefreshBinding(body->Object());
  // Reported last, when the collider is out of the lists and the world, so listeners that query or
  // change the world find it in a settled state.
  ReportNow(exits);
}

// Makes the new shape before touching the old one. A collider outside the world is added instead,
// and one that no longer yields a shape leaves the world with its exits reported.
void WorldImpl::RebuildCollider(Collider& collider) {
  ColliderEntry* e = collider.entry_;
  if (!e) {
    AddCollider(collider);
    return;
  }
  const Pose pose = ObjectPose(collider.Object());
  auto shape = collider.CreateShape(pose.scale);
  if (!shape) {
    RemoveCollider(collider, true);
    return;
  }
  SaveBodyState(*e);
  // The Bullet body points at the shape, so it has to go before the shape is replaced.
  DestroyObject(*e, true);
  e->shape = std::move(shape);
  e->scale = pose.scale;
  e->trigger = collider.IsTrigger();
  CreateObject(*e);
  // The trigger flag decides which collider a body prefers.
  RefreshBinding(collider.Object());
}

void WorldImpl::MoveCollider(Collider& collider) {
  if (ColliderEntry* e = collider.entry_) PushPose(*e, ObjectPose(collider.Object()));
}

void WorldImpl::AddBody(RigidBody& body) {
  if (std::find(bodies.begin(), bodies.end(), &body) == bodies.end()) bodies.push_back(&body);
  RefreshBinding(body.Object());
}

void WorldImpl::RemoveBody(RigidBody& body, bool orderly) {
  bodies.erase(std::remove(bodies.begin(), bodies.end(), &body), bodies.end());
  // Leaves the collider in the world as a static one; Bind saves the velocity on the way.
  if (ColliderEntry* e = body.entry_) Bind(*e, nullptr);
  body.entry_ = nullptr;
  if (orderly) RefreshBinding(body.Object());
}

// Binding to the same body again works out its kind anew, for instance after it turned kinematic,
// and carries a dynamic body's velocity across.
void WorldImpl::RebuildBody(RigidBody& body) {
  if (ColliderEntry* e = body.entry_) Bind(*e, &body);
}

// ---- stepping ----

void WorldImpl::PushPose(ColliderEntry& entry, const Pose& pose) {
  Changed(entry);
  // Recorded so that SyncTransforms does not take this same pose for a new move.
  entry.lastPosition = pose.position;
  entry.lastRotation = pose.rotation;
  btRigidBody& o = *entry.object;
  const btTransform t = ShapeTransform(*entry.collider, pose);
  o.setWorldTransform(t);
  if (entry.kind == BodyKind::Dynamic) {
    o.setInterpolationWorldTransform(t);
    o.activate(true);
  }
  // Bounds are not refreshed for everything in a step, and queries may come before the next one,
  // so the new bounds are set here.
  world.updateSingleAabb(&o);
  if (entry.kind == BodyKind::Static) WakeTouching(&o);
}

void WorldImpl::SyncTransforms() {
  // By index: a rebuild may reorder the entries.
  for (std::size_t i = 0; i < entries.size(); ++i) {  // NOLINT(modernize-loop-convert)
    ColliderEntry& e = *entries[i];
    if (LayerOf(*e.collider) != e.layer) {
      e.layer = LayerOf(*e.collider);
      // Pairs already cached were filtered by the old layer.
      Reinsert(e);
    }
    // Most of the world stands still: an object whose placement has not changed since the
    // last look needs nothing.
    const std::uint64_t placement = e.collider->Object().GetTransform().Version();
    if (placement == e.placement) continue;
    e.placement = placement;
    const Pose pose = ObjectPose(e.collider->Object());
    if (ScaleChanged(pose.scale, e.scale)) {
      RebuildCollider(*e.collider);
      // The rebuild has taken the new pose as well, and it may have removed the entry, so e must
      // not be used after it.
      continue;
    }
    // The version also changes when WriteBack sets the transform. Comparing poses tells those
    // writes from a move made by the game, which alone needs pushing.
    if (pose.position != e.lastPosition || pose.rotation != e.lastRotation) PushPose(e, pose);
  }
}

void WorldImpl::WriteBack() {
  for (auto& up : entries) {
    ColliderEntry& e = *up;
    // Sleeping bodies have not moved, so their transforms are left untouched.
    if (e.kind != BodyKind::Dynamic || !e.object->isActive()) continue;
    const btTransform& t = e.object->getWorldTransform();
    GameObject& object = e.collider->Object();
    const glm::quat rotation = ToGlm(t.getRotation());
    // Bullet's origin is the shape's centre, so the offset is undone to find the object's
    // position. With a centre of (0, 1, 0), no shape origin and a scale of 2, the offset is (0, 2,
    // 0), and an unrotated body at height 5 puts the object at height 3.
    const glm::vec3 offset = (e.collider->Center() + e.collider->ShapeOrigin()) * e.scale;
    Transform& transform = object.GetTransform();
    transform.SetRotation(rotation);
    transform.SetPosition(ToGlm(t.getOrigin()) - rotation * offset);
    // What the transform reads back, so the next step does not mistake it for a move.
    const Pose after = ObjectPose(object);
    if (after.position != e.lastPosition || after.rotation != e.lastRotation) Changed(e);
    e.lastPosition = after.position;
    e.lastRotation = after.rotation;
  }
}

void WorldImpl::UpdateContacts() {
  touching.clear();
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    // Bullet keeps a manifold while two bounds overlap, so one without points means near but not
    // touching.
    if (m->getNumContacts() == 0) continue;
    ColliderEntry* a = EntryOf(m->getBody0());
    ColliderEntry* b = EntryOf(m->getBody1());
    if (!a || !b || a == b) continue;
    const bool trigger = a->trigger || b->trigger;
    if (!trigger && a->kind != BodyKind::Dynamic && b->kind != BodyKind::Dynamic) continue;
    const btManifoldPoint& p = m->getContactPoint(0);
    ContactPair pair{
        a, b, trigger, false, false, ToGlm(p.getPositionWorldOnB()), ToGlm(p.m_normalWorldOnB)};
    // Side a is the one with the lower id, whichever way Bullet lists the two, so the told flags
    // stay with the right side from step to step. Bullet's normal points from b towards a and is
    // flipped with the swap.
    if (a->id > b->id) {
      std::swap(pair.a, pair.b);
      pair.normalOnB = -pair.normalOnB;
    }
    // Two objects may share several manifolds; the first with points stands for the pair.
    touching.try_emplace(PairKey(a->id, b->id), pair);
  }
  for (const auto& [key, old] : contacts) {
    const auto now = touching.find(key);
    // A pair whose trigger state changed counts as ended and begun again, so listeners get an exit
    // of the old sort and an enter of the new. Exits are queued before enters.
    if (now == touching.end() || now->second.trigger != old.trigger) {
      if (old.toldA || old.toldB) pending.push_back(MakeContact(key, old, false));
    } else {
      now->second.toldA = old.toldA;
      now->second.toldB = old.toldB;
    }
  }
  for (const auto& [key, now] : touching) {
    const auto old = contacts.find(key);
    if (old == contacts.end() || old->second.trigger != now.trigger) {
      pending.push_back(MakeContact(key, now, true));
    }
  }
  // Done before anything is delivered, because Deliver marks who was told in contacts.
  contacts.swap(touching);
}

void WorldImpl::DispatchPending() {
  // A listener may step the world and arrive here again. What that step queued is picked up by the
  // loop already running, which reads the size afresh on each round.
  if (dispatching) return;
  dispatching = true;
  // By index and by copy: listeners may mark later entries done.
  for (std::size_t i = 0; i < pending.size(); ++i) {  // NOLINT(modernize-loop-convert)
    if (pending[i].done) continue;
    pending[i].done = true;
    const PendingContact contact = pending[i];
    Deliver(contact);
  }
  pending.clear();
  dispatching = false;
}

// Bypasses the queue, so a collider being removed has its exits delivered at once, even in the
// middle of a dispatch.
void WorldImpl::ReportNow(const std::vector<PendingContact>& exits) {
  for (const PendingContact& contact : exits) Deliver(contact);
}

// The velocity a collider's body had before the step, when contacts began.
glm::vec3 WorldImpl::VelocityBefore(const Collider& collider) {
  const RigidBody* body = collider.AttachedRigidBody();
  if (!body) return glm::vec3(0.0F);
  // For a dynamic body the saved velocity is used, since the solver has already changed the
  // current one by the time contacts are reported. Other bodies answer with their own velocity.
  const ColliderEntry* driven = body->entry_;
  return driven && driven->kind == BodyKind::Dynamic ? driven->velocityBeforeStep
                                                     : body->Velocity();
}

void WorldImpl::Deliver(const PendingContact& contact) {
  // A listener may disable or destroy either side: both are looked up again before each
  // call, and a side hears an exit only when it heard the enter.
  const Ref<Collider>& a = contact.a;
  const Ref<Collider>& b = contact.b;
  // For an enter, this marks the side as told and answers whether the pair still exists; the
  // single = is an assignment. Marking comes before the call, so a listener that disables its
  // collider during the enter still gets the exit.
  const auto sideA = [&] {
    if (!contact.enter) return contact.pair.toldA;
    const auto it = contacts.find(contact.key);
    return it != contacts.end() && (it->second.toldA = true);
  };
  const auto sideB = [&] {
    if (!contact.enter) return contact.pair.toldB;
    const auto it = contacts.find(contact.key);
    return it != contacts.end() && (it->second.toldB = true);
  };
  const bool enter = contact.enter;
  if (!a || !b) return;
  if (contact.pair.trigger) {
    if (sideA()) {
      Tell<ITriggerListener>(a->Object(), b, [&](ITriggerListener& l) {
        enter ? l.OnTriggerEnter(*b) : l.OnTriggerExit(*b);
      });
    }
    // The handles are tested first, so side b is not marked as told about a call that will not be
    // made.
    if (a && b && sideB()) {
      Tell<ITriggerListener>(b->Object(), a, [&](ITriggerListener& l) {
        enter ? l.OnTriggerEnter(*a) : l.OnTriggerExit(*a);
      });
    }
    return;
  }
  // Velocity of a as seen from b. If a fell at 10 onto a static b, it is (0, -10, 0) for a's
  // listeners and the negated value for b's.
  const glm::vec3 relative = VelocityBefore(*a) - VelocityBefore(*b);
  const Collision seenByA{b.Get(), b->AttachedRigidBody(), contact.pair.point,
                          contact.pair.normalOnB, relative};
  const Collision seenByB{a.Get(), a->AttachedRigidBody(), contact.pair.point,
                          -contact.pair.normalOnB, -relative};
  if (sideA()) {
    Tell<ICollisionListener>(a->Object(), b, [&](ICollisionListener& l) {
      enter ? l.OnCollisionEnter(seenByA) : l.OnCollisionExit(seenByA);
    });
  }
  if (a && b && sideB()) {
    Tell<ICollisionListener>(b->Object(), a, [&](ICollisionListener& l) {
      enter ? l.OnCollisionEnter(seenByB) : l.OnCollisionExit(seenByB);
    });
  }
}

void WorldImpl::Step(float seconds) {
  // Written this way round so that NaN is turned away along with zero and negative times.
  if (!(seconds > 0.0F)) return;
  SyncTransforms();
  // Taken after the sync, which may rebuild bodies, and before the solver changes the velocities.
  for (auto& e : entries) {
    if (e->kind == BodyKind::Dynamic) e->velocityBeforeStep = ToGlm(e->object->getLinearVelocity());
  }
  // Zero substeps makes Bullet advance once by exactly this time, instead of saving up time and
  // cutting it into steps of its own.
  world.stepSimulation(seconds, 0, seconds);
  WriteBack();
  UpdateContacts();
  DispatchPending();
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<WorldImpl>(engine)) {
  engine.GetServices().Add(*this);
}

PhysicsWorld::~PhysicsWorld() {
  // With several worlds on one engine, only the registered one may take the registration away.
  if (Find(impl_->engine) == this) impl_->engine.GetServices().Remove<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find(Engine& engine) {
  return engine.GetServices().Find<PhysicsWorld>();
}

Engine& PhysicsWorld::GetEngine() const {
  return impl_->engine;
}

namespace {
int ReadLayer(const nlohmann::json& value, const LayerTable& layers) {
  if (value.is_number_integer()) {
    // A number that cannot be given as an int becomes -1 and fails the range check, while the
    // message still shows the number as written.
    const auto layer = JsonNumberAs<int>(value).value_or(-1);
    if (layer < 0 || layer >= kLayerCount) {
      throw std::invalid_argument("layer " + value.dump() + " is outside 0..31");
    }
    return layer;
  }
  if (value.is_string()) {
    if (const auto layer = layers.Find(value.get<std::string>())) return *layer;
    throw std::invalid_argument("unknown layer \"" + value.get<std::string>() + "\"");
  }
  throw std::invalid_argument("expected a layer name or number");
}
}  // namespace

// Keys are checked before anything is applied, but values are applied as they are read: if a later
// setting throws, the earlier ones stay in force.
void PhysicsWorld::Configure(const nlohmann::json& settings) {
  const std::string where = "physics settings: ";
  if (!settings.is_object()) throw std::invalid_argument(where + "expected an object");
  for (const auto& [key, value] : settings.items()) {
    if (key != "gravity" && key != "layers" && key != "ignoreLayerCollisions" &&
        key != "queriesHitTriggers") {
      throw std::invalid_argument(where + "unknown key \"" + key + "\"");
    }
  }
  // Layer names first: the other settings may use them.
  if (settings.contains("layers")) {
    try {
      impl_->layers.Read(settings["layers"]);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(where + e.what());
    }
  }
  if (settings.contains("gravity")) {
    const auto& g = settings["gravity"];
    // The test is whether a component holds a number, not whether it is nonzero, so [0, -9.81, 0]
    // passes. It also makes the dereferences below valid.
    if (!g.is_array() || g.size() != 3 ||
        !std::all_of(g.begin(), g.end(), [](const auto& v) { return JsonNumberAs<float>(v); })) {
      throw std::invalid_argument(where + "gravity: expected [x, y, z], got " + g.dump());
    }
    SetGravity(
        {*JsonNumberAs<float>(g[0]), *JsonNumberAs<float>(g[1]), *JsonNumberAs<float>(g[2])});
  }
  if (settings.contains("ignoreLayerCollisions")) {
    const auto& pairs = settings["ignoreLayerCollisions"];
    if (!pairs.is_array()) {
      throw std::invalid_argument(where + "ignoreLayerCollisions: expected an array of pairs");
    }
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const std::string at = where + "ignoreLayerCollisions[" + std::to_string(i) + "]: ";
      if (!pairs[i].is_array() || pairs[i].size() != 2) {
        throw std::invalid_argument(at + "expected a pair of layers");
      }
      try {
        // Pairs are only switched off here, so one ignored by an earlier call stays ignored when
        // later settings leave it out.
        SetLayerCollision(ReadLayer(pairs[i][0], impl_->layers),
                          ReadLayer(pairs[i][1], impl_->layers), false);
      } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(at + e.what());
      }
    }
  }
  if (settings.contains("queriesHitTriggers")) {
    if (!settings["queriesHitTriggers"].is_boolean()) {
      throw std::invalid_argument(where + "queriesHitTriggers: expected true or false");
    }
    SetQueriesHitTriggers(settings["queriesHitTriggers"].get<bool>());
  }
}

glm::vec3 PhysicsWorld::Gravity() const {
  return ToGlm(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  impl_->world.setGravity(ToBt(gravity));  // also bodies that use gravity
  for (auto& e : impl_->entries) {
    if (e->kind == BodyKind::Dynamic) e->object->activate(true);
  }
}

LayerTable& PhysicsWorld::Layers() {
  return impl_->layers;
}
const LayerTable& PhysicsWorld::Layers() const {
  return impl_->layers;
}

// Keeps the matrix symmetric by changing both rows: switching off 4 and 8 clears bit 8 in row 4
// and bit 4 in row 8.
void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    throw std::invalid_argument("layer collision between " + std::to_string(a) + " and " +
                                std::to_string(b) + ": layers are 0..31");
  }
  if (impl_->LayersCollide(a, b) == collide) return;
  auto& matrix = impl_->collisionMatrix;
  if (collide) {
    matrix[a] |= LayerBit(b);
    matrix[b] |= LayerBit(a);
  } else {
    matrix[a] &= ~LayerBit(b);
    matrix[b] &= ~LayerBit(a);
  }
  // Overlapping pairs were filtered under the old rule, so entries on either layer are inserted
  // again. An unchanged rule returned above and spares this work.
  for (auto& e : impl_->entries) {
    if (e->layer == a || e->layer == b) impl_->Reinsert(*e);
  }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return impl_->LayersCollide(a, b);
}

bool PhysicsWorld::QueriesHitTriggers() const {
  return impl_->queriesHitTriggers;
}
void PhysicsWorld::SetQueriesHitTriggers(bool hit) {
  impl_->queriesHitTriggers = hit;
}

void PhysicsWorld::Step(float seconds) {
  impl_->Step(seconds);
}

void PhysicsWorld::SyncTransforms() {
  impl_->SyncTransforms();
}

ChangeStamp PhysicsWorld::CurrentStamp() const {
  return impl_->stamp;
}

ChangeStamp PhysicsWorld::StampOf(const Collider& collider) {
  return collider.entry_ ? collider.entry_->changed : 0;
}

namespace {
// Whether any accepted proxy in a box changed after a stamp; stops at the first.
struct ChangedInBox final : btBroadphaseAabbCallback {
  ChangedInBox(QueryFilter f, ChangeStamp s) : filter(f), since(s) {}
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Accepts refuses objects without an entry, so the entry can be used directly. The comparison
    // is strict: with since at 10, a change stamped 10 is already known and one stamped 11 counts.
    if (filter.Accepts(object) && EntryOf(object)->changed > since) found = true;
    return !found;
  }
  QueryFilter filter;
  ChangeStamp since;
  bool found = false;
};
}  // namespace

bool PhysicsWorld::ChangedSince(ChangeStamp since, const glm::vec3& boxMin, const glm::vec3& boxMax,
                                LayerMask mask, const GameObject* ignore) const {
  // If the latest stamp is not newer, no collider can be, and the search is skipped.
  if (impl_->stamp <= since) return false;
  // Triggers are included whatever QueriesHitTriggers says, so a moved water volume counts as a
  // change.
  ChangedInBox callback({mask, true, ignore}, since);
  impl_->broadphase.aabbTest(ToBt(boxMin), ToBt(boxMax), callback);
  return callback.found;
}

std::size_t PhysicsWorld::ColliderCount() const {
  return impl_->entries.size();
}

// Counts dynamic entries whether awake or asleep; kinematic ones are left out.
std::size_t PhysicsWorld::SimulatedBodyCount() const {
  return static_cast<std::size_t>(
      std::count_if(impl_->entries.begin(), impl_->entries.end(),
                    [](const auto& e) { return e->kind == BodyKind::Dynamic; }));
}

}  // namespace engine::physics
