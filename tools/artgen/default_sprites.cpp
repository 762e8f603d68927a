// Default sprites: registration of the generated pictures and their assignment to the content prefabs.
#include "tools/artgen/default_sprites.h"

#include <algorithm>
#include <map>
#include <string>

#include "core/board_view/tile_view.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/prefab.h"
#include "fx/character/ball_break_effect.h"
#include "fx/effects/animated_reveal.h"
#include "fx/effects/mesh_rebuilder.h"
#include "tools/artgen/art_set.h"
#include "ui/framework/state_swap_visual.h"

namespace quorvel {

namespace {

// Turns the art list into registered sprites and dresses built copies of the content prefabs in
// them. AssignDefaultSprites registers the sprites, then swaps each content prefab it finds for a
// wrapper that builds the old one and passes the fresh root to ApplyDefaultSprites. That function
// picks a branch by prefab name, finds the renderers through the root's components and hands them
// to Dress. The map behind Wrapped lives across calls and stops a second round of wrapping.
constexpr std::string_view kTilePrefix = "tiles/";
constexpr std::string_view kPickupPrefix = "pickups/";
constexpr std::string_view kFlagPrefab = "tiles/overlay";
constexpr std::string_view kDecorationPrefab = "tiles/launcher_decoration";
constexpr std::string_view kBestMarkerPrefab = "board/best_marker";
constexpr std::string_view kBallPrefab = "ball/ball_view";
constexpr std::string_view kBreakPrefab = "ball/break_effect";

bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// An empty sprite leaves the renderer's present picture in place, but the order is still set. The
// ball branch relies on this.
void Dress(const Ref<SpriteRenderer>& renderer, const Ref<Sprite>& sprite, int order) {
    if (!renderer) return;
    if (sprite) renderer->SetSprite(sprite);
    renderer->SetSortingOrder(order);
}

// Both groups of face renderers share one sprite; the secondary ones sit one order higher (1 over
// 0), so the tint draws on top.
void DressTile(GameObject& root, const Ref<Sprite>& sprite) {
    Ref<TileView> tile = root.GetComponent<TileView>();
    if (!tile) return;
    // The side is a mesh that takes its texture when it rebuilds; the face renderers get their picture
    // now, so a copy draws from its first frame.
    if (tile->sizableSprite) {
        // Read once for every tile (a build without the generated pictures has none, and says so once).
        tile->sizableSprite->texture = Textures::Load(artgen::kTileSideTexture);
        tile->sizableSprite->capSize = artgen::kTileSideCap;
    }
    for (const Ref<SpriteRenderer>& r : tile->colourSprites)
        Dress(r, sprite, BoardSortingOrder::kTile);
    for (const Ref<SpriteRenderer>& r : tile->secondarySprites)
        Dress(r, sprite, BoardSortingOrder::kTileTint);
}

void DressLook(const Ref<GameObject>& look, const Ref<Sprite>& sprite) {
    if (!look) return;
    for (const Ref<SpriteRenderer>& r : look->GetComponentsInChildren<SpriteRenderer>(true))
        Dress(r, sprite, BoardSortingOrder::kPickup);
}

// The prefabs wrapped by AssignDefaultSprites, by name, so a second call leaves them be.
std::map<std::string, Ref<Prefab>, std::less<>>& Wrapped() {
    static std::map<std::string, Ref<Prefab>, std::less<>> wrapped;
    return wrapped;
}

// Each name here needs a matching branch in ApplyDefaultSprites, or its wrapper would build copies
// with nothing changed.
std::vector<std::string> ContentPrefabNames() {
    std::vector<std::string> names;
    for (const std::string& kind : artgen::TileKinds())
        names.push_back(std::string(kTilePrefix) + kind);
    for (const std::string& kind : artgen::PickupKinds())
        names.push_back(std::string(kPickupPrefix) + kind);
    for (std::string_view name :
         {kFlagPrefab, kDecorationPrefab, kBestMarkerPrefab, kBallPrefab, kBreakPrefab})
        names.emplace_back(name);
    return names;
}

}  // namespace

void RegisterDefaultSprites() {
    for (const artgen::SpriteArt& art : artgen::ArtSprites()) {
        // The sprite's name is what follows the last slash: in "tiles/overlay" the slash is at 5,
        // so the name starts at 6. A path without a slash is used whole.
        const std::size_t slash = art.path.rfind('/');
        Strong<Sprite> sprite =
            Sprite::Create(art.path.substr(slash == std::string::npos ? 0 : slash + 1), art.path,
                           Rect(0, 0, static_cast<float>(art.width), static_cast<float>(art.height)),
                           art.pivot, art.pixelsPerUnit, art.border);
        Sprites::Register(art.path, sprite);
    }
}

bool ApplyDefaultSprites(GameObject& root, std::string_view prefabName) {
    // The prefix alone is not enough: the flag and decoration names also begin with "tiles/" and
    // must fall through to their own branches. The second substr runs only after the prefix
    // matched, so it cannot start past the end of a short name.
    if (prefabName.substr(0, kTilePrefix.size()) == kTilePrefix &&
        Contains(artgen::TileKinds(), prefabName.substr(kTilePrefix.size()))) {
        DressTile(root, Sprites::Load(prefabName));
        return true;
    }
    if (prefabName.substr(0, kPickupPrefix.size()) == kPickupPrefix &&
        Contains(artgen::PickupKinds(), prefabName.substr(kPickupPrefix.size()))) {
        Ref<StateSwapVisual> visual = root.GetComponent<StateSwapVisual>();
        // True means the name has art, not that something was dressed, so a root without the
        // component still counts as handled.
        if (!visual) return true;
        const std::string path(prefabName);
        DressLook(visual->normalLook, Sprites::Load(path));
        DressLook(visual->alternateLook, Sprites::Load(path + "_collected"));
        return true;
    }
    if (prefabName == kFlagPrefab) {
        if (Ref<AnimatedReveal> reveal = root.GetComponent<AnimatedReveal>(); reveal && reveal->target) {
            const Ref<Sprite> flag = Sprites::Load("tiles/checkpoint_flag");
            for (const Ref<SpriteRenderer>& r : reveal->target->GetComponentsInChildren<SpriteRenderer>(true))
                Dress(r, flag, BoardSortingOrder::kFlag);
        }
        return true;
    }
    if (prefabName == kDecorationPrefab || prefabName == kBestMarkerPrefab) {
        const bool decoration = prefabName == kDecorationPrefab;
        Dress(root.GetComponent<SpriteRenderer>(), Sprites::Load(prefabName),
              decoration ? BoardSortingOrder::kDecoration : BoardSortingOrder::kBestMarker);
        return true;
    }
    if (prefabName == kBreakPrefab) {
        // The two tilt parts carry the two halves, left then right.
        if (Ref<BallBreakEffect> effect = root.GetComponent<BallBreakEffect>()) {
            const Ref<GameObject> parts[] = {effect->tiltPartA, effect->tiltPartB};
            const char* halves[] = {"ball/shard_left", "ball/shard_right"};
            for (int i = 0; i < 2; ++i) {
                if (!parts[i]) continue;
                for (const Ref<SpriteRenderer>& r : parts[i]->GetComponentsInChildren<SpriteRenderer>(true))
                    Dress(r, Sprites::Load(halves[i]), BoardSortingOrder::kBallBreak);
            }
        }
        return true;
    }
    if (prefabName == kBallPrefab) {
        // The character's frames come from its skin when the ball is placed; here only the order.
        for (const Ref<SpriteRenderer>& r : root.GetComponentsInChildren<SpriteRenderer>(true))
            Dress(r, Ref<Sprite>(), BoardSortingOrder::kBall);
        return true;
    }
    return false;
}

void AssignDefaultSprites() {
    // Runs on each call, even if no prefab needs wrapping, so a call after Sprites::Clear brings
    // the sprites back.
    RegisterDefaultSprites();
    for (const std::string& name : ContentPrefabNames()) {
        Ref<Prefab> current = Prefabs::Get(name);
        // A name not registered yet is skipped; a later call can still wrap it.
        if (!current) continue;
        auto known = Wrapped().find(name);
        // The same pointer means the registry still holds our wrapper. A prefab registered anew
        // under this name has another pointer, so it is wrapped and its map entry replaced.
        if (known != Wrapped().end() && known->second.get() == current.get()) continue;
        // The wrapper replaces the prefab in the registry, so it keeps the one it wraps.
        Ref<Prefab> wrapper =
            Prefabs::Register(name, [inner = Strong<Prefab>(current), name]() -> Ref<GameObject> {
                // Runs whenever a copy is built, after the loop has moved on, which is why name is
                // captured by value. An empty result is passed on undressed.
                Ref<GameObject> root = inner->Build();
                if (root) ApplyDefaultSprites(*root, name);
                return root;
            });
        Wrapped()[name] = wrapper;
    }
}

}  // namespace quorvel
