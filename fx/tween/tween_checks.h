// What the tween engine accepts in a table, checked before anything changes, and the typed reads the
// kinds use afterwards. A refused table is reported once, naming the key, by whoever launched it.
#pragma once

#include <any>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "fx/tween/tween_args.h"

namespace quorvel {

// A value of the wrong type (or a missing value) under a key; what() names the key.
class TweenArgError : public std::runtime_error {
  public:
    TweenArgError(std::string_view key, const std::string& what) : std::runtime_error(what), key_(key) {}
    const std::string& key() const { return key_; }

  private:
    std::string key_;
};

enum class TweenCheckStage {
    Prepare,  // before an entry point's own preparation: the table as the caller gave it
    Launch,   // what Enlist lists: kind and variant set, a route ready to follow
};

// Checks every key the engine reads for this kind. On a fault it logs "<caller>: <what>" as an error
// and returns false.
bool CheckTweenTable(const TweenArgs& table, std::string_view kind, std::string_view caller,
                     TweenCheckStage stage);

// Typed reads. A wrong type throws TweenArgError; an absent key gives the fallback (or none).
std::optional<float> ReadNumber(const TweenArgs& table, std::string_view key);
float ReadNumber(const TweenArgs& table, std::string_view key, float fallback);
bool ReadFlag(const TweenArgs& table, std::string_view key, bool fallback);
const std::string* ReadText(const TweenArgs& table, std::string_view key);
// The route's points (transforms read at the call); none when absent.
std::optional<std::vector<Vector3>> ReadRoute(const TweenArgs& table);

// The value as a message argument.
std::any TweenValueToAny(const TweenValue& value);

// The reads several kinds, entry points and smoothing steps share.

// The table's `soundsource`, else the object's own audio source; none when neither is there.
Ref<AudioSource> ReadSoundSource(const TweenArgs& table, const GameObject& object);
// The colour a table asks for over a base: `tint` whole, else `red`, `green`, `blue` and `alphachannel`
// one channel each.
Color ReadColour(const TweenArgs& table, Color base);
// A vector target under `key`: a transform gives what `fromTransform` reads of it, a vector itself and
// any other value the fallback; without the key, `valx`, `valy` and `valz` replace the fallback's parts.
Vector3 ReadTarget(const TweenArgs& table, std::string_view key, Vector3 fallback,
                   Vector3 (*fromTransform)(const Transform&));
Vector3 WorldPositionOf(const Transform& t);
Vector3 LocalScaleOf(const Transform& t);
Vector3 WorldAnglesOf(const Transform& t);
// Turns the transform to look at the table's `facepoint` (a transform or a point) with its `upvector`;
// any other facepoint turns nothing.
void LookAtFacePoint(Transform& host, const TweenArgs& table);
// With `lockaxis` naming one axis (the text of `valx`, `valy` or `valz`): `turned` on that axis and
// `start` on the other two. Any other text, or none, keeps `turned`.
Vector3 LockToAxis(const TweenArgs& table, Vector3 turned, Vector3 start);

}  // namespace quorvel
