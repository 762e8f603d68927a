// Rigidbody2D: the Box2D body of a component, its settings and the transform sync around each step.
#include "engine/physics/rigidbody2d.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "engine/log/debug.h"
#include "engine/math/mathf.h"
#include "engine/object/transform.h"
#include "engine/physics/physics2d.h"

namespace quorvel {

namespace {

// Lengths and linear velocities are divided by this on the way into Box2D and multiplied by it on
// the way out.
constexpr float kScale = Physics2D::kUnitsPerMetre;

b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    // Dynamic breaks out of the switch to here, so a value outside the enumerators also gives a
    // dynamic body.
    return b2_dynamicBody;
}

float ZDegrees(const Transform& t) {
    return t.eulerAngles().z;
}

// Apart by more than float noise of a read-back through the parent.
bool Moved(float a, float b) {
    // The tolerance grows with the coordinate, as float spacing does: 0.001 up to 1, and 0.5 at
    // 500.
    return std::abs(a - b) > 1e-3f * std::max(1.0f, std::abs(a));
}

bool TurnedBy(float a, float b) {
    // Takes the shorter way round the circle: 359 against 1 differs by 358, which becomes 2, so a
    // pass through zero is not read as a near full turn.
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d) > 1e-2f;
}

}  // namespace

// The setters call this before storing anything, so a refused value leaves the old setting in
// force.
bool Rigidbody2D::Finite(float value, const char* what) const {
    if (std::isfinite(value)) return true;
    Debug::LogWarning("Rigidbody2D '" + name() + "': " + what + " must be a finite number");
    return false;
}

// Setters called before this find no body and only fill the fields; the definition here picks
// those values up.
void Rigidbody2D::Awake() {
    const Transform& t = transform();
    b2BodyDef def;
    def.type = ToBox2D(type_);
    def.position.Set(t.position().x / kScale, t.position().y / kScale);
    def.angle = ZDegrees(t) * Mathf::Deg2Rad;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = freezeRotation_;
    def.enabled = false;  // OnEnable switches it on
    // Leads from the Box2D body back to this component, so the body must not outlive it; OnDestroy
    // destroys the body.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = Physics2D::World().CreateBody(&def);
    // Needs body_, so it can only follow CreateBody; the definition carries no mass.
    ApplyMass();
    // Records the starting pose as already known, so ReadTransform takes over only changes made
    // after this point.
    writtenPosition_ = Vector2(t.position());
    writtenAngle_ = ZDegrees(t);
}

void Rigidbody2D::OnEnable() {
    if (!body_) return;
    // A body switched back on starts from wherever its object is now.
    ReadTransform();
    body_->SetEnabled(true);
}

void Rigidbody2D::OnDisable() {
    if (body_) body_->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() {
    if (!body_) return;
    Physics2D::World().DestroyBody(body_);
    // With the pointer null, later calls take their no-body branches: position() reads the
    // transform and velocity() gives zero.
    body_ = nullptr;
}

void Rigidbody2D::ApplyMass() {
    // Box2D keeps mass data only for dynamic bodies. For the other types the values wait in the
    // fields until SetBodyType makes the body dynamic.
    if (!body_ || type_ != RigidbodyType2D::Dynamic) return;
    b2MassData data;
    data.mass = mass_;
    // The centre of mass sits on the body's origin, so forces applied to the centre cause no
    // turning.
    data.center.SetZero();
    // Inertia is mass times length squared, so the scale is divided out twice.
    data.I = inertia_ / (kScale * kScale);
    body_->SetMassData(&data);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    type_ = type;
    if (!body_) return;
    body_->SetType(ToBox2D(type));
    // SetType makes Box2D recompute the mass from the body's fixtures, and it has none, so the set
    // mass and inertia must be put back.
    ApplyMass();
}

void Rigidbody2D::SetMass(float mass) {
    if (!Finite(mass, "mass")) return;
    if (!(mass > 0.0f)) {
        Debug::LogWarning("Rigidbody2D '" + name() + "': the mass must be positive");
        return;
    }
    mass_ = mass;
    ApplyMass();
}

void Rigidbody2D::SetInertia(float inertia) {
    if (!Finite(inertia, "inertia")) return;
    if (!(inertia > 0.0f)) {
        Debug::LogWarning("Rigidbody2D '" + name() + "': the inertia must be positive");
        return;
    }
    inertia_ = inertia;
    ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!Finite(scale, "gravity scale")) return;
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float drag) {
    if (!Finite(drag, "drag")) return;
    // A negative drag becomes zero without a warning, unlike a non-finite one, which is refused.
    drag_ = std::max(drag, 0.0f);
    if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (!Finite(drag, "angular drag")) return;
    angularDrag_ = std::max(drag, 0.0f);
    if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetFreezeRotation(bool value) {
    freezeRotation_ = value;
    if (!body_) return;
    body_->SetFixedRotation(value);
    // Changing the flag makes Box2D recompute the mass data too, so they are set again after it.
    ApplyMass();
}

Vector2 Rigidbody2D::velocity() const {
    if (!body_) return {};
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x * kScale, v.y * kScale};
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
    // Velocity has no field of its own to wait in: a value given before Awake is dropped, where a
    // mass would be kept.
    if (!Finite(velocity.x, "velocity") || !Finite(velocity.y, "velocity") || !body_) return;
    body_->SetLinearVelocity(b2Vec2(velocity.x / kScale, velocity.y / kScale));
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!Finite(degreesPerSecond, "angular velocity") || !body_) return;
    body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 Rigidbody2D::position() const {
    if (!body_) return Vector2(transform().position());
    const b2Vec2 p = body_->GetPosition();
    return {p.x * kScale, p.y * kScale};
}

float Rigidbody2D::rotation() const {
    // Box2D does not wrap its angle, so a body that has turned twice from zero reads 720 here,
    // while the transform's fallback is an Euler angle.
    return body_ ? body_->GetAngle() * Mathf::Rad2Deg : ZDegrees(transform());
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!Finite(force.x, "force") || !Finite(force.y, "force") || !body_) return;
    // Newtons scale with length: mass × world units per second² is mass × metres per second² × scale.
    const b2Vec2 f(force.x / kScale, force.y / kScale);
    if (mode == ForceMode2D::Impulse) {
        // The true wakes a sleeping body; without it Box2D would ignore the push. The early return
        // keeps impulses out of totalForce_.
        body_->ApplyLinearImpulseToCenter(f, true);
        return;
    }
    body_->ApplyForceToCenter(f, true);
    // Summed in the caller's world units, not in the scaled ones handed to Box2D.
    totalForce_ = Vector2(totalForce_.x + force.x, totalForce_.y + force.y);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!Finite(torque, "torque") || !body_) return;
    // Torque scales with inertia, which scales with length squared.
    const float t = torque / (kScale * kScale);
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyAngularImpulse(t, true);
        return;
    }
    body_->ApplyTorque(t, true);
    totalTorque_ += torque;
}

// Expects body_ to be set. Comparing with the last written pose keeps the body's own result from
// being fed back through the transform's rounding; only a real move reaches SetTransform.
void Rigidbody2D::ReadTransform() {
    const Transform& t = transform();
    const Vector3 p = t.position();
    const float angle = ZDegrees(t);
    if (!Moved(p.x, writtenPosition_.x) && !Moved(p.y, writtenPosition_.y) && !TurnedBy(angle, writtenAngle_))
        return;
    // Position and angle are both replaced even if just one changed; the body's velocity is kept.
    body_->SetTransform(b2Vec2(p.x / kScale, p.y / kScale), angle * Mathf::Deg2Rad);
    writtenPosition_ = Vector2(p);
    writtenAngle_ = angle;
}

void Rigidbody2D::WriteTransform() {
    Transform& t = transform();
    const b2Vec2 p = body_->GetPosition();
    const Vector3 now = t.position();
    // The simulation knows only x and y, so the object's own z is carried over.
    t.SetPosition(Vector3(p.x * kScale, p.y * kScale, now.z));
    // With rotation frozen the transform's rotation is left untouched; otherwise only the z angle
    // is replaced and the x and y tilt stay.
    if (!freezeRotation_) {
        const Vector3 e = t.eulerAngles();
        t.SetRotation(Quaternion::Euler(e.x, e.y, body_->GetAngle() * Mathf::Rad2Deg));
    }
    // Reads the pose back instead of storing the body's values: a trip through the parent may
    // round them, and ReadTransform will compare against this same read-back.
    writtenPosition_ = Vector2(t.position());
    writtenAngle_ = ZDegrees(t);
}

}  // namespace quorvel
