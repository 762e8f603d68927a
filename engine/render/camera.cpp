// Camera: view settings, the world / viewport / screen conversions and the camera lookups.
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/log/debug.h"
#include "engine/object/transform.h"
#include "engine/render/component_registry.h"

namespace quorvel {

namespace {

// The pixel size conversions divide by: an empty screen would give infinities.
float AtLeastOnePixel(float v) {
    // NaN fails this test as well and ends up as one pixel. The warning flag is shared by all
    // cameras, so the message appears once per run.
    if (v >= 1.0f) return v;
    static bool warned = false;
    if (!warned) {
        warned = true;
        Debug::LogWarning("Camera: the screen has no pixels; conversions use one pixel");
    }
    return 1.0f;
}

}  // namespace

void Camera::Awake() {
    ComponentRegistry<Camera>::Add(*this);
}

void Camera::SetOrthographicSize(float size) {
    if (!std::isfinite(size) || !(size > 0.0f)) {
        Debug::LogWarning("Camera '" + name() +
                          "': orthographic size must be positive and finite; it stays " +
                          std::to_string(orthographicSize_));
        return;
    }
    orthographicSize_ = size;
}

float Camera::aspect() const {
    if (aspectSet_) return aspect_;
    // For the left half of a 1920 x 1080 screen this gives 960 / 1080, about 0.89, and it follows
    // later changes of screen size or rect until SetAspect fixes a value.
    const Rect p = pixelRect();
    return p.width > 0.0f && p.height > 0.0f ? p.width / p.height : 1.0f;
}

void Camera::SetAspect(float aspect) {
    if (!std::isfinite(aspect) || !(aspect > 0.0f)) {
        Debug::LogWarning("Camera '" + name() + "': aspect must be positive and finite");
        return;
    }
    aspect_ = aspect;
    aspectSet_ = true;
}

void Camera::SetRect(Rect r) {
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) {
        Debug::LogWarning("Camera '" + name() + "': its rect must be finite");
        return;
    }
    // Clamps the edges, not the width, so the part on the screen stays where it was: x = -0.25
    // with width 0.5 becomes x = 0 with width 0.25. A negative size counts as zero.
    const float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
    const float x1 = std::clamp(r.x + std::max(r.width, 0.0f), 0.0f, 1.0f);
    const float y1 = std::clamp(r.y + std::max(r.height, 0.0f), 0.0f, 1.0f);
    rect_ = Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(std::max(Screen::width(), 0));
    const float h = static_cast<float>(std::max(Screen::height(), 0));
    return Rect(rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h);
}

int Camera::pixelWidth() const {
    // Rounds to the nearest pixel, halves upward: half of a 1365 pixel screen is 682.5 and gives
    // 683.
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    // Only the order is checked, so a near plane at zero or below is accepted.
    if (!std::isfinite(nearPlane) || !std::isfinite(farPlane) || !(nearPlane < farPlane)) {
        Debug::LogWarning("Camera '" + name() + "': clip planes must be finite with near below far");
        return;
    }
    near_ = nearPlane;
    far_ = farPlane;
}

bool Camera::SeesLayer(int layer) const {
    // Must come before the shift, which is undefined for a negative count or one above 31.
    if (layer < 0 || layer > 31) return cullingMask_ == -1;
    // The unsigned cast makes the shift bring in zeros. A mask of 5 sees layers 0 and 2.
    return (static_cast<unsigned>(cullingMask_) >> layer) & 1u;
}

Vector3 Camera::WorldToViewSpace(Vector3 world) const {
    const Transform& t = transform();
    // Undoes ViewSpaceToWorld in reverse order: position off first, then rotation. The transform's
    // scale takes no part, so scaling the camera's object does not zoom the view.
    return Quaternion::Inverse(t.rotation()) * (world - t.position());
}

Vector3 Camera::ViewSpaceToWorld(Vector3 view) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * view;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 v = WorldToViewSpace(world);
    const Vector2 half = halfExtents();
    // With size 5 and aspect 2 the half extents are (10, 5), so a point 5 to the right lands at 5
    // / 20 + 0.5 = 0.75.
    return {v.x / (2.0f * half.x) + 0.5f, v.y / (2.0f * half.y) + 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Vector2 half = halfExtents();
    return ViewSpaceToWorld(
        {(viewport.x - 0.5f) * 2.0f * half.x, (viewport.y - 0.5f) * 2.0f * half.y, viewport.z});
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 v = WorldToViewportPoint(world);
    const Rect p = pixelRect();
    // Multiplies by the pixel size, so an empty screen needs no guard here, unlike the way back.
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Rect p = pixelRect();
    // Only the divisors are guarded. For a camera on the right half of a 1920 wide screen, x and
    // width are both 960, so screen x 1440 gives viewport 0.5.
    const float w = AtLeastOnePixel(p.width), h = AtLeastOnePixel(p.height);
    return ViewportToWorldPoint({(screen.x - p.x) / w, (screen.y - p.y) / h, screen.z});
}

Ref<Camera> Camera::main() {
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    ComponentRegistry<Camera>::ForEach([&](Camera& c) {
        if (!c.isActiveAndEnabled()) return;
        // The registry walks in waking order, which may differ from creation order, so the lowest
        // instance ID is sought instead of taking the first visited.
        if (!first || c.GetInstanceID() < first->GetInstanceID()) first = &c;
        if (c.taggedMain_ && (!tagged || c.GetInstanceID() < tagged->GetInstanceID())) tagged = &c;
    });
    // Both pointers are still null when no camera is active and enabled.
    return Ref<Camera>::FromThis(tagged ? tagged : first);
}

std::vector<Ref<Camera>> Camera::allCameras() {
    std::vector<Ref<Camera>> out;
    ComponentRegistry<Camera>::ForEach([&](Camera& c) {
        if (c.isActiveAndEnabled()) out.push_back(Ref<Camera>::FromThis(&c));
    });
    std::sort(out.begin(), out.end(), [](const Ref<Camera>& a, const Ref<Camera>& b) {
        if (a->depth() != b->depth()) return a->depth() < b->depth();
        // std::sort does not keep the order of equal elements, so cameras of equal depth need this
        // tie-break to draw in the same order every time.
        return a->GetInstanceID() < b->GetInstanceID();
    });
    return out;
}

}  // namespace quorvel
