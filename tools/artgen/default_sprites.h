// The generated art put to use: registers the sprites with their placement and gives the play scene's
// content prefabs (tiles, pickups, checkpoint flag, launcher decoration, best marker, ball and its break)
// their pictures.
#pragma once

#include <string_view>

#include "engine/object/game_object.h"

namespace quorvel {

// Drawing order of the board's parts: later numbers over earlier ones.
namespace BoardSortingOrder {
inline constexpr int kTile = 0;
inline constexpr int kTileTint = 1;
inline constexpr int kDecoration = 2;
inline constexpr int kPickup = 5;
inline constexpr int kFlag = 6;
inline constexpr int kBestMarker = 7;
inline constexpr int kBall = 10;
inline constexpr int kBallBreak = 11;  // over the ball it breaks from
}  // namespace BoardSortingOrder

// Registers every generated sprite under its resources path with its pivot, scale and slice borders
// (picture files alone would load centred at 100 pixels a unit). Call again after Sprites::Clear.
void RegisterDefaultSprites();

// Gives a freshly built copy of the named content prefab its sprites and drawing order. The parts are
// found by their components (TileView, StateSwapVisual, AnimatedReveal, BallView, a root SpriteRenderer),
// so it suits the prefabs of that name. False, changing nothing, for a name without art.
bool ApplyDefaultSprites(GameObject& root, std::string_view prefabName);

// RegisterDefaultSprites, then wraps every content prefab registered now under a name with art so each
// copy gets ApplyDefaultSprites. Call once the content prefabs are registered; calling it again does not
// wrap twice.
void AssignDefaultSprites();

}  // namespace quorvel
