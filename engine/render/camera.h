// Camera: an orthographic view of the world onto the screen (or a part of it). It looks along its
// transform's forward (+z), so a 2-D scene puts it at a negative z such as -10. State only; the window
// backend draws what RenderQueue lists for it.
#pragma once

#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/render/rect.h"

namespace quorvel {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Behaviour {
  public:
    // Half the view's height in world units.
    float orthographicSize() const { return orthographicSize_; }
    // A size that is not positive and finite is refused with a warning.
    void SetOrthographicSize(float size);
    // Width over height: the one set, else the pixel rectangle's (1 for an empty screen).
    float aspect() const;
    // A value that is not positive and finite is refused with a warning.
    void SetAspect(float aspect);
    // Back to following the pixel rectangle.
    void ResetAspect() { aspectSet_ = false; }

    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color color) { backgroundColor_ = color; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    // Cameras draw from the lowest depth up.
    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }

    // The part of the screen drawn into, normalised (0..1 each way; values are clamped).
    Rect rect() const { return rect_; }
    void SetRect(Rect normalised);
    // rect() in pixels of Screen::width() x Screen::height().
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // Distances along the view direction that are drawn, both ends included.
    float nearClipPlane() const { return near_; }
    float farClipPlane() const { return far_; }
    // Refused with a warning unless both are finite and near < far.
    void SetClipPlanes(float nearPlane, float farPlane);

    // Object layers (GameObject::layer, 0..31) drawn: bit i for layer i; -1 draws all.
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int mask) { cullingMask_ = mask; }
    // A layer outside 0..31 is seen only with a mask of all layers.
    bool SeesLayer(int layer) const;

    // Marks the scene's main camera, which main() prefers.
    bool taggedMain() const { return taggedMain_; }
    void SetTaggedMain(bool value) { taggedMain_ = value; }

    // Half the view's width and height in world units.
    Vector2 halfExtents() const { return {orthographicSize_ * aspect(), orthographicSize_}; }
    // (right, up, distance along the view) relative to the camera, and back.
    Vector3 WorldToViewSpace(Vector3 world) const;
    Vector3 ViewSpaceToWorld(Vector3 view) const;
    // Viewport: (0, 0) lower-left, (1, 1) upper-right of the camera's rect; z is the distance.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // Screen pixels from the lower-left of the screen; z is the distance along the view.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    // The first active and enabled camera tagged main, else the first active and enabled one (creation
    // order), else none.
    static Ref<Camera> main();
    // Active and enabled cameras in draw order: depth, then creation.
    static std::vector<Ref<Camera>> allCameras();

  protected:
    // Joins the list Camera::main and allCameras read.
    void Awake() final;

  private:
    float orthographicSize_ = 5.0f;
    float aspect_ = 1.0f;
    bool aspectSet_ = false;
    Color backgroundColor_ = Color::black();
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    float depth_ = 0.0f;
    Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
    float near_ = 0.3f;
    float far_ = 1000.0f;
    int cullingMask_ = -1;
    bool taggedMain_ = false;
};

}  // namespace quorvel
