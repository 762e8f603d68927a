// Tween argument tables: typed values under lower-case text keys, the keys the engine reads, and the
// enumerations a table may carry. A table describes one tween; the entry points fill it, the running
// tween reads it (and writes a few keys back, such as the free value's step argument).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/rect.h"
#include "fx/tween/tween_ease.h"

namespace quorvel {

// What happens when a pass ends.
enum class TweenRepeatMode : int { Once = 0, Restart = 1, BackAndForth = 2 };
// The material colour property a tint reads and writes; the texts are the material's property names.
enum class TweenColourProperty : int {
    MainColour = 0,
    SpecularColour = 1,
    EmissionColour = 2,
    RimColour = 3
};

// Whole numbers and doubles are what callers write; normalisation turns them into floats, which is what
// the engine reads. A 64-bit whole number is never converted (and never read as a float). Scene objects
// are weak links; a clip is held, as the tween plays it after its delay.
using TweenValue = std::variant<std::monostate, float, int, std::int64_t, double, bool, std::string, Vector2,
                                Vector3, Vector4, Color, Rect, TweenEase, TweenRepeatMode,
                                TweenColourProperty, Space, Ref<GameObject>, Ref<Transform>, Ref<AudioSource>,
                                Strong<AudioClip>, std::vector<Vector3>, std::vector<Ref<Transform>>>;

// The key texts. Messages: the message key names the method; the key followed by kReceiverSuffix holds
// the receiving object, followed by kArgumentSuffix the argument.
namespace TweenKey {
inline constexpr std::string_view kInstanceId = "instanceid";
inline constexpr std::string_view kHost = "host";
inline constexpr std::string_view kKind = "kind";
inline constexpr std::string_view kVariant = "variant";
inline constexpr std::string_view kLabel = "label";
inline constexpr std::string_view kDuration = "duration";
inline constexpr std::string_view kStartDelay = "startdelay";
inline constexpr std::string_view kEasing = "easing";
inline constexpr std::string_view kRepeat = "repeat";
inline constexpr std::string_view kColourProperty = "colourproperty";
inline constexpr std::string_view kCoordSpace = "coordspace";
inline constexpr std::string_view kUseLocal = "uselocal";
inline constexpr std::string_view kRealtime = "realtime";
inline constexpr std::string_view kWithChildren = "withchildren";
inline constexpr std::string_view kChildCopy = "childcopy";
inline constexpr std::string_view kStartMsg = "startmsg";
inline constexpr std::string_view kStepMsg = "stepmsg";
inline constexpr std::string_view kDoneMsg = "donemsg";
inline constexpr std::string_view kReceiverSuffix = "host";
inline constexpr std::string_view kArgumentSuffix = "arg";
inline constexpr std::string_view kStartMsgHost = "startmsghost";
inline constexpr std::string_view kStepMsgHost = "stepmsghost";
inline constexpr std::string_view kDoneMsgHost = "donemsghost";
inline constexpr std::string_view kStartMsgArg = "startmsgarg";
inline constexpr std::string_view kStepMsgArg = "stepmsgarg";
inline constexpr std::string_view kDoneMsgArg = "donemsgarg";
inline constexpr std::string_view kPlace = "place";
inline constexpr std::string_view kAngles = "angles";
inline constexpr std::string_view kScaling = "scaling";
inline constexpr std::string_view kValX = "valx";
inline constexpr std::string_view kValY = "valy";
inline constexpr std::string_view kValZ = "valz";
inline constexpr std::string_view kExtent = "extent";
inline constexpr std::string_view kOpacity = "opacity";
inline constexpr std::string_view kTint = "tint";
inline constexpr std::string_view kRed = "red";
inline constexpr std::string_view kGreen = "green";
inline constexpr std::string_view kBlue = "blue";
inline constexpr std::string_view kAlphaChannel = "alphachannel";
inline constexpr std::string_view kVolumeLevel = "volumelevel";
inline constexpr std::string_view kPitchLevel = "pitchlevel";
inline constexpr std::string_view kSoundSource = "soundsource";
inline constexpr std::string_view kSoundClip = "soundclip";
inline constexpr std::string_view kFacePoint = "facepoint";
inline constexpr std::string_view kUpVector = "upvector";
inline constexpr std::string_view kLockAxis = "lockaxis";
inline constexpr std::string_view kStartValue = "startvalue";
inline constexpr std::string_view kEndValue = "endvalue";
inline constexpr std::string_view kRoute = "route";
inline constexpr std::string_view kPace = "pace";
inline constexpr std::string_view kRouteFromHere = "routefromhere";
inline constexpr std::string_view kFaceRoute = "faceroute";
inline constexpr std::string_view kRouteLead = "routelead";
inline constexpr std::string_view kFaceDuration = "faceduration";
}  // namespace TweenKey

// The kind and variant texts the entry points write.
namespace TweenKind {
inline constexpr std::string_view kFreeValue = "freeValue";
inline constexpr std::string_view kTint = "tint";
inline constexpr std::string_view kSoundLevel = "soundLevel";
inline constexpr std::string_view kOneShot = "oneShot";
inline constexpr std::string_view kTravel = "travel";
inline constexpr std::string_view kResize = "resize";
inline constexpr std::string_view kTurn = "turn";
inline constexpr std::string_view kFace = "face";
inline constexpr std::string_view kJitter = "jitter";
inline constexpr std::string_view kKick = "kick";

inline constexpr std::string_view kAbsolute = "absolute";
inline constexpr std::string_view kOffset = "offset";
inline constexpr std::string_view kMultiple = "multiple";
inline constexpr std::string_view kOnPosition = "onPosition";
inline constexpr std::string_view kOnRotation = "onRotation";
inline constexpr std::string_view kOnScale = "onScale";
inline constexpr std::string_view kScalar = "scalar";
inline constexpr std::string_view kVector2 = "vector2";
inline constexpr std::string_view kVector3 = "vector3";
inline constexpr std::string_view kRgba = "rgba";
inline constexpr std::string_view kRect = "rect";
}  // namespace TweenKind

// A small table kept in insertion order: tables hold a dozen keys, so a scan beats hashing and a key
// looked up every frame costs no allocation.
class TweenArgs {
  public:
    using Entry = std::pair<std::string, TweenValue>;

    TweenArgs() = default;

    // Add semantics: false (the table unchanged) when the key is there already.
    bool Add(std::string key, TweenValue value);
    // Inserts or overwrites.
    void Set(std::string_view key, TweenValue value);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // None when absent.
    const TweenValue* Find(std::string_view key) const;
    TweenValue* Find(std::string_view key);
    // The value when the key holds exactly that type, else none.
    template <class T>
    const T* Get(std::string_view key) const {
        const TweenValue* v = Find(key);
        return v ? std::get_if<T>(v) : nullptr;
    }
    bool Remove(std::string_view key);
    std::size_t Count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    std::vector<Entry>::iterator begin() { return entries_.begin(); }
    std::vector<Entry>::iterator end() { return entries_.end(); }

  private:
    std::vector<Entry> entries_;
};

// What a value is, for messages ("a number", "text", "a Vector3", ...).
std::string_view TweenValueTypeName(const TweenValue& value);
// The text form of a value, as a key made from it reads ("2", "true", "(1, 2, 3)").
std::string TweenValueText(const TweenValue& value);
// A float, an int or a double as a float; none for anything else (a 64-bit whole number included).
std::optional<float> TweenNumber(const TweenValue& value);
// Lower-cases ASCII letters only: keys never depend on the culture.
std::string LowerAscii(std::string_view text);
bool EqualsIgnoringCaseAscii(std::string_view a, std::string_view b);

std::string_view TweenRepeatModeName(TweenRepeatMode mode);
std::optional<TweenRepeatMode> ParseTweenRepeatMode(std::string_view name);
// The material property name of the member.
std::string_view TweenColourPropertyName(TweenColourProperty property);
std::optional<TweenColourProperty> ParseTweenColourProperty(std::string_view name);
std::optional<Space> ParseSpace(std::string_view name);

}  // namespace quorvel
