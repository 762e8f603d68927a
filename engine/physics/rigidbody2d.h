// Rigidbody2D: a body of the 2-D physics world (Physics2D). Forces and torque added between steps act
// on the next fixed step; after each step the body writes its position (x, y) and its rotation about z
// to its transform, and a transform moved by anyone else places the body there before the next step.
// The body has no shape: it collides with nothing, and its mass and inertia are set, not computed.
#pragma once

#include "engine/math/vector.h"
#include "engine/object/component.h"

class b2Body;

namespace quorvel {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
// Force: a push over the coming step (mass × acceleration). Impulse: an immediate change of momentum.
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Behaviour {
  public:
    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D type);
    // Positive; refused with a warning otherwise. 1 until set.
    float mass() const { return mass_; }
    void SetMass(float mass);
    // Moment of inertia about the centre in mass × world units²; positive, 1 until set. Torque turns the
    // body by torque / inertia radians per second squared.
    float inertia() const { return inertia_; }
    void SetInertia(float inertia);
    // Multiplies Physics2D::gravity for this body; 1 until set.
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    // Linear and angular damping (per second); not negative. 0 and 0.05 until set.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool value);

    // World units per second and degrees per second (counter-clockwise).
    Vector2 velocity() const;
    void SetVelocity(Vector2 velocity);
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // The body's pose in world units and degrees (what the transform shows after a step).
    Vector2 position() const;
    float rotation() const;

    // Non-finite values are refused with a warning.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // The forces and torque (mode Force) added since the last step.
    Vector2 totalForce() const { return totalForce_; }
    float totalTorque() const { return totalTorque_; }

  protected:
    void Awake() final;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class Physics2D;
    bool Finite(float value, const char* what) const;
    void ApplyMass();
    // Around the world's step: place the body where its transform was moved; write the pose back.
    void ReadTransform();
    void WriteTransform();

    b2Body* body_ = nullptr;
    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.0f;
    float inertia_ = 1.0f;
    float gravityScale_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    Vector2 totalForce_;
    float totalTorque_ = 0.0f;
    // What the last write put in the transform: anything else there is a move to take over.
    Vector2 writtenPosition_;
    float writtenAngle_ = 0.0f;
};

}  // namespace quorvel
