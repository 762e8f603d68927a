// The screen-fade overlay: one screen image over everything, made, moved, re-textured and destroyed
// here and faded by the tint tweens of the screen-fade entry points.
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/screen_image.h"
#include "fx/tween/tween_engine.h"

namespace quorvel {

Ref<GameObject> TweenEngine::EnsureScreenFade(Strong<Texture2D> texture, int depth) {
    if (screenFadeObject) return {};
    Ref<GameObject> fade = GameObject::Create(kScreenFadeName);
    fade->transform().SetPosition({0.5f, 0.5f, static_cast<float>(depth)});
    Ref<ScreenImage> image = fade->AddComponent<ScreenImage>();
    image->SetTexture(std::move(texture));
    // Neutral grey and transparent until a tint raises its alpha.
    image->SetColor({0.5f, 0.5f, 0.5f, 0.0f});
    screenFadeObject = fade;
    return fade;
}

Ref<GameObject> TweenEngine::EnsureScreenFade(Strong<Texture2D> texture) {
    return EnsureScreenFade(std::move(texture), TweenDefaults::kScreenFadeDepth);
}

Ref<GameObject> TweenEngine::EnsureScreenFade() {
    if (screenFadeObject) return {};
    return EnsureScreenFade(ScreenTexture(Color::black()), TweenDefaults::kScreenFadeDepth);
}

void TweenEngine::ScreenFadeDepth(int depth) {
    if (!screenFadeObject) return;
    Transform& t = screenFadeObject->transform();
    const Vector3 p = t.position();
    t.SetPosition({p.x, p.y, static_cast<float>(depth)});
}

void TweenEngine::ScreenFadeSwap(Strong<Texture2D> texture) {
    if (!screenFadeObject) return;
    if (Ref<ScreenImage> image = screenFadeObject->GetComponent<ScreenImage>())
        image->SetTexture(std::move(texture));
}

void TweenEngine::ScreenFadeDestroy() {
    // The reference stays; the object stops counting as there at the end of the frame.
    if (screenFadeObject) Destroy(screenFadeObject);
}

Strong<Texture2D> TweenEngine::ScreenTexture(Color colour) {
    Strong<Texture2D> texture = Texture2D::Create("screen", Screen::width(), Screen::height());
    if (!texture) return {};
    texture->Fill(colour);
    texture->Apply();
    return texture;
}

}  // namespace quorvel
