// TweenEngine: the argument-table tween engine. A caller describes a tween as a table (tween_args.h)
// and hands it with a target to an entry point (TravelTo, TintFrom, FreeValue, ...); the entry point
// completes the table and enlists it, which lists the table and adds a TweenEngine component, bound to
// that table, to the target. The component then runs itself: it waits its delay, generates its start and
// end values from the target and the table, applies the eased value every frame (in the physics step's
// FixedUpdate when the target has a rigid body), sends its messages by name and at the end retires or
// repeats.
//
//   TweenArgs args = *TweenEngine::PairsToTable({"place", Vector3(0, 2, 0), "duration", 0.5f,
//                                                "easing", TweenEase::CircularInOut, "donemsg", "OnShown"});
//   TweenEngine::TravelTo(*panel, args);
//   TweenEngine::Stop(*panel, "travel");          // by kind, or by label with StopNamed
//
// Errors in a caller's table (a wrong type, a missing required key, a duplicate key) are logged with the
// key's name and nothing is launched. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/rect.h"
#include "engine/render/texture2d.h"
#include "fx/tween/tween_args.h"
#include "fx/tween/tween_colour_target.h"
#include "fx/tween/tween_ease.h"
#include "fx/tween/tween_path.h"

namespace quorvel {

// The class-wide defaults.
struct TweenDefaults {
    static constexpr float kDuration = 1.0f;
    static constexpr float kDelay = 0.0f;
    static constexpr TweenEase kEase = kDefaultTweenEase;
    // What the tint, sound-level and free-value entry points fill in when the caller gave no ease.
    static constexpr TweenEase kEntryPointEase = TweenEase::CircularOut;
    static constexpr Vector3 kUpVector{0.0f, 1.0f, 0.0f};
    static constexpr float kRouteLead = 0.05f;
    static constexpr TweenColourProperty kColourProperty = TweenColourProperty::MainColour;
    static constexpr Space kCoordSpace = Space::Self;
    static constexpr bool kUseLocal = false;
    static constexpr bool kRealtime = false;
    static constexpr Color kGizmoColour = Color::white();
    // The smoothing steps: a time key t gives a smoothing time of t × kUpdateTimeFactor.
    static constexpr float kUpdateTimeFactor = 0.05f;
    static constexpr float kUpdateTime = 0.05f;
    static constexpr float kLookTimeShare = 0.15f;
    static constexpr int kScreenFadeDepth = 999999;
};

class TweenEngine : public Behaviour {
  public:
    using ApplyStep = void (TweenEngine::*)();
    // Claimed: bound to its table, not yet started. Waiting: for its delay (or the delay before a
    // repeat). Paused: by Pause, or its object went inactive while it waited. Retired: off the running
    // list, destroyed at the end of the frame.
    enum class State { Claimed, Waiting, Running, Paused, Retired };

    static constexpr const char* kDelayRoutine = "TweenDelayRoutine";
    static constexpr const char* kRestartRoutine = "TweenRestartRoutine";
    static constexpr const char* kScreenFadeName = "Tween screen fade";

    // Enlist makes tweens; the table is this tween's own from then on.
    explicit TweenEngine(std::shared_ptr<TweenArgs> args);

    // --- class-wide state --------------------------------------------------------------------------

    // The tables of the live tweens, newest first.
    inline static std::vector<std::shared_ptr<TweenArgs>> runningTweens;
    // The screen-fade overlay (EnsureScreenFade); none until made.
    inline static Ref<GameObject> screenFadeObject;

    // --- tables and launch -------------------------------------------------------------------------

    // Key, value, key, value...; a key that is not text becomes its text form. None, with an error, for
    // an odd count, an empty key or a key given twice.
    static std::optional<TweenArgs> PairsToTable(std::vector<TweenValue> pairs);
    // A copy with lower-case keys and whole numbers and doubles as floats (converted in the given table
    // too). None, with an error naming the key, for two keys that become one or a key without a value.
    static std::optional<TweenArgs> NormaliseArguments(TweenArgs& table);
    // Sets `instanceid` and `host` when absent, checks the table, lists it and adds the tween bound to
    // it. None, with an error naming the key, when the table is refused; nothing is listed then.
    static Ref<TweenEngine> Enlist(GameObject& target, TweenArgs table);
    // A new random GUID in its 36-character form.
    static std::string NewTweenId();
    // Takes the tween's table off the running list and destroys the tween at the end of the frame.
    static void Retire(TweenEngine& tween);

    // Degrees: end moved by whole turns so that it lies within 180 of start, then interpolated.
    static float AngleLerp(float start, float end, float value);
    // The kick's decaying spring: 0 at 0 and 1, halving every 0.1, period 0.3.
    static float KickCurve(float amplitude, float p);
    // current + (target - current) × speed × the frame's scaled time.
    static float ApproachValue(float current, float target, float speed);
    static Vector2 ApproachValue(Vector2 current, Vector2 target, float speed);
    static Vector3 ApproachValue(Vector3 current, Vector3 target, float speed);
    static Rect ApproachValue(Rect current, Rect target, float speed);

    // --- motion entry points -----------------------------------------------------------------------

    // A travel by nothing over no time.
    static void WarmUp(GameObject& target);
    static void FaceFrom(GameObject& target, Vector3 point, float duration);
    static void FaceFrom(GameObject& target, TweenArgs& args);
    static void FaceTo(GameObject& target, Vector3 point, float duration);
    static void FaceTo(GameObject& target, TweenArgs& args);
    static void TravelTo(GameObject& target, Vector3 position, float duration);
    static void TravelTo(GameObject& target, TweenArgs& args);
    static void TravelFrom(GameObject& target, Vector3 position, float duration);
    static void TravelFrom(GameObject& target, TweenArgs& args);
    static void TravelOffset(GameObject& target, Vector3 amount, float duration);
    static void TravelOffset(GameObject& target, TweenArgs& args);
    static void TravelMultiple(GameObject& target, Vector3 amount, float duration);
    static void TravelMultiple(GameObject& target, TweenArgs& args);
    static void ResizeTo(GameObject& target, Vector3 scale, float duration);
    static void ResizeTo(GameObject& target, TweenArgs& args);
    static void ResizeFrom(GameObject& target, Vector3 scale, float duration);
    static void ResizeFrom(GameObject& target, TweenArgs& args);
    static void ResizeOffset(GameObject& target, Vector3 amount, float duration);
    static void ResizeOffset(GameObject& target, TweenArgs& args);
    static void ResizeMultiple(GameObject& target, Vector3 amount, float duration);
    static void ResizeMultiple(GameObject& target, TweenArgs& args);
    static void TurnTo(GameObject& target, Vector3 angles, float duration);
    static void TurnTo(GameObject& target, TweenArgs& args);
    static void TurnFrom(GameObject& target, Vector3 angles, float duration);
    static void TurnFrom(GameObject& target, TweenArgs& args);
    static void TurnOffset(GameObject& target, Vector3 amount, float duration);
    static void TurnOffset(GameObject& target, TweenArgs& args);
    // amount in whole turns.
    static void TurnMultiple(GameObject& target, Vector3 amount, float duration);
    static void TurnMultiple(GameObject& target, TweenArgs& args);
    static void JitterPosition(GameObject& target, Vector3 amount, float duration);
    static void JitterPosition(GameObject& target, TweenArgs& args);
    static void JitterScale(GameObject& target, Vector3 amount, float duration);
    static void JitterScale(GameObject& target, TweenArgs& args);
    static void JitterRotation(GameObject& target, Vector3 amount, float duration);
    static void JitterRotation(GameObject& target, TweenArgs& args);
    static void KickPosition(GameObject& target, Vector3 amount, float duration);
    static void KickPosition(GameObject& target, TweenArgs& args);
    static void KickRotation(GameObject& target, Vector3 amount, float duration);
    static void KickRotation(GameObject& target, TweenArgs& args);
    static void KickScale(GameObject& target, Vector3 amount, float duration);
    static void KickScale(GameObject& target, TweenArgs& args);

    // --- colour, sound and value entry points ------------------------------------------------------

    // On the screen-fade object; an error when there is none.
    static void ScreenFadeFrom(float amount, float duration);
    static void ScreenFadeFrom(TweenArgs& args);
    static void ScreenFadeTo(float amount, float duration);
    static void ScreenFadeTo(TweenArgs& args);
    // Needs `stepmsg`, `startvalue` and `endvalue`; the variant follows the start value's type.
    static void FreeValue(GameObject& target, TweenArgs& args);
    static void OpacityFrom(GameObject& target, float alpha, float duration);
    static void OpacityFrom(GameObject& target, TweenArgs& args);
    static void OpacityTo(GameObject& target, float alpha, float duration);
    static void OpacityTo(GameObject& target, TweenArgs& args);
    static void TintFrom(GameObject& target, Color colour, float duration);
    static void TintFrom(GameObject& target, TweenArgs& args);
    static void TintTo(GameObject& target, Color colour, float duration);
    static void TintTo(GameObject& target, TweenArgs& args);
    static void SoundLevelFrom(GameObject& target, float volume, float pitch, float duration);
    static void SoundLevelFrom(GameObject& target, TweenArgs& args);
    static void SoundLevelTo(GameObject& target, float volume, float pitch, float duration);
    static void SoundLevelTo(GameObject& target, TweenArgs& args);
    static void OneShotSound(GameObject& target, const Strong<AudioClip>& clip, float delay);
    static void OneShotSound(GameObject& target, TweenArgs& args);

    // --- running tweens: stop, pause, resume, count ------------------------------------------------
    // A kind pattern matches a tween whose kind followed by its variant begins with it, ignoring letter
    // case ("travel", "travelAbsolute", "" for all). Forms without a target act on the listed targets.

    static void Stop(GameObject& target, bool includeChildren = false);
    static void Stop(GameObject& target, std::string_view kindPattern, bool includeChildren = false);
    static void Stop(GameObject& target, const char* kindPattern, bool includeChildren = false) {
        Stop(target, std::string_view(kindPattern), includeChildren);
    }
    static void Stop(std::string_view kindPattern);
    // Every listed tween; the list is empty afterwards.
    static void Stop();
    // By label, letter case included; nullopt stops the tweens without a label.
    static void StopNamed(GameObject& target, std::optional<std::string_view> label,
                          bool includeChildren = false);
    static void StopNamed(std::optional<std::string_view> label);
    // A paused tween keeps what is left of its delay and its progress; pausing one twice changes nothing.
    static void Pause(GameObject& target, bool includeChildren = false);
    static void Pause(GameObject& target, std::string_view kindPattern, bool includeChildren = false);
    static void Pause(GameObject& target, const char* kindPattern, bool includeChildren = false) {
        Pause(target, std::string_view(kindPattern), includeChildren);
    }
    static void Pause();
    static void Pause(std::string_view kindPattern);
    static void Resume(GameObject& target, bool includeChildren = false);
    static void Resume(GameObject& target, std::string_view kindPattern, bool includeChildren = false);
    static void Resume(GameObject& target, const char* kindPattern, bool includeChildren = false) {
        Resume(target, std::string_view(kindPattern), includeChildren);
    }
    static void Resume();
    static void Resume(std::string_view kindPattern);
    // The listed tables (of every kind, or of the pattern); on a target: its tween components.
    static int CountTweens();
    static int CountTweens(std::string_view kindPattern);
    static int CountTweens(GameObject& target);
    static int CountTweens(GameObject& target, std::string_view kindPattern);

    // --- per-frame smoothing steps -----------------------------------------------------------------
    // One damped step of a property toward a wanted value; called every frame by the caller, they keep
    // nothing between calls and launch nothing. They read the caller's table as it is (keys as written).

    static void StepFade(GameObject& target, TweenArgs& args);
    static void StepFade(GameObject& target, float alpha, float time);
    static void StepColor(GameObject& target, TweenArgs& args);
    static void StepColor(GameObject& target, Color colour, float time);
    static void StepAudio(GameObject& target, TweenArgs& args);
    static void StepAudio(GameObject& target, float volume, float pitch, float time);
    static void StepRotation(GameObject& target, TweenArgs& args);
    static void StepRotation(GameObject& target, Vector3 angles, float time);
    static void StepScale(GameObject& target, TweenArgs& args);
    static void StepScale(GameObject& target, Vector3 scale, float time);
    static void StepPosition(GameObject& target, TweenArgs& args);
    static void StepPosition(GameObject& target, Vector3 position, float time);
    static void StepLookAt(GameObject& target, TweenArgs& args);
    static void StepLookAt(GameObject& target, Vector3 point, float time);

    // --- paths -------------------------------------------------------------------------------------

    // The path's points with a control added at each end: mirrored, or wrapped round for a closed path
    // (first point equal to the last). Empty, with an error, for fewer than two points.
    static std::vector<Vector3> MakeControlPoints(std::span<const Vector3> points);
    // The Catmull-Rom point at fraction t over control points (at least four).
    static Vector3 PathPoint(std::span<const Vector3> controlPoints, float t);
    // Chord length with 20 samples per path point.
    static float MeasurePath(std::span<const Vector3> points);
    static float MeasurePath(const std::vector<Ref<Transform>>& path);
    static Vector3 PointOnPath(std::span<const Vector3> points, float t);
    static Vector3 PointOnPath(const std::vector<Ref<Transform>>& path, float t);
    // Sets the world position; nothing else of the object changes.
    static void PutOnPath(GameObject& object, std::span<const Vector3> points, float t);
    static void PutOnPath(GameObject& object, const std::vector<Ref<Transform>>& path, float t);
    static void PutOnPath(Transform& transform, std::span<const Vector3> points, float t);
    static void PutOnPath(Transform& transform, const std::vector<Ref<Transform>>& path, float t);

    // --- debug drawing -----------------------------------------------------------------------------
    // Lines through the points, or the smoothed path (20 pieces per point), as gizmo lines. The handle
    // forms draw nothing and log an error per piece.

    static void DrawLine(std::span<const Vector3> points);
    static void DrawLine(std::span<const Vector3> points, Color colour);
    static void DrawLine(const std::vector<Ref<Transform>>& path);
    static void DrawLine(const std::vector<Ref<Transform>>& path, Color colour);
    static void DrawLineGizmos(std::span<const Vector3> points);
    static void DrawLineGizmos(std::span<const Vector3> points, Color colour);
    static void DrawLineGizmos(const std::vector<Ref<Transform>>& path);
    static void DrawLineGizmos(const std::vector<Ref<Transform>>& path, Color colour);
    static void DrawLineHandles(std::span<const Vector3> points);
    static void DrawLineHandles(std::span<const Vector3> points, Color colour);
    static void DrawLineHandles(const std::vector<Ref<Transform>>& path);
    static void DrawLineHandles(const std::vector<Ref<Transform>>& path, Color colour);
    static void DrawPath(std::span<const Vector3> points);
    static void DrawPath(std::span<const Vector3> points, Color colour);
    static void DrawPath(const std::vector<Ref<Transform>>& path);
    static void DrawPath(const std::vector<Ref<Transform>>& path, Color colour);
    static void DrawPathGizmos(std::span<const Vector3> points);
    static void DrawPathGizmos(std::span<const Vector3> points, Color colour);
    static void DrawPathGizmos(const std::vector<Ref<Transform>>& path);
    static void DrawPathGizmos(const std::vector<Ref<Transform>>& path, Color colour);
    static void DrawPathHandles(std::span<const Vector3> points);
    static void DrawPathHandles(std::span<const Vector3> points, Color colour);
    static void DrawPathHandles(const std::vector<Ref<Transform>>& path);
    static void DrawPathHandles(const std::vector<Ref<Transform>>& path, Color colour);

    // --- screen fade -------------------------------------------------------------------------------

    // Makes the screen-fade object (a transparent screen image at the depth); none, changing nothing,
    // while one exists.
    static Ref<GameObject> EnsureScreenFade(Strong<Texture2D> texture, int depth);
    static Ref<GameObject> EnsureScreenFade(Strong<Texture2D> texture);
    // With a black screen texture.
    static Ref<GameObject> EnsureScreenFade();
    static void ScreenFadeDepth(int depth);
    static void ScreenFadeSwap(Strong<Texture2D> texture);
    static void ScreenFadeDestroy();
    // A texture of the screen's size filled with the colour.
    static Strong<Texture2D> ScreenTexture(Color colour);

    // --- the tween, as tools and tests see it ------------------------------------------------------

    State state() const { return state_; }
    bool isRunning() const {
        return state_ == State::Running || (state_ == State::Paused && pausedFrom_ == State::Running);
    }
    bool isPaused() const { return state_ == State::Paused; }
    const std::string& tweenId() const { return tweenId_; }
    const std::string& kind() const { return kind_; }
    const std::string& variant() const { return variant_; }
    const std::optional<std::string>& label() const { return label_; }
    const TweenArgs& args() const { return *args_; }
    const std::shared_ptr<TweenArgs>& sharedArgs() const { return args_; }
    float duration() const { return duration_; }
    float delay() const { return delay_; }
    float remainingDelay() const { return remainingDelay_; }
    float percentage() const { return percentage_; }
    bool reversed() const { return reversed_; }
    TweenEase easeKind() const { return easeKind_; }
    TweenRepeatMode repeatMode() const { return repeat_; }
    TweenColourProperty colourProperty() const { return colourProperty_; }
    Space coordSpace() const { return coordSpace_; }
    bool useLocal() const { return useLocal_; }
    bool useRealTime() const { return useRealTime_; }
    bool usesPhysics() const { return usesPhysics_; }
    const Ref<AudioSource>& audioSource() const { return audioSource_; }
    const std::vector<Vector3>& vectors() const { return vectors_; }
    const std::optional<TweenPathSpline>& pathSpline() const { return pathSpline_; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    enum class Message { Start, Step, Done };

    // --- lifecycle ---
    void ClaimArguments();
    void ChooseEasing();
    void StartTween();
    void Tick();
    void StepTween();
    void AdvanceProgress();
    void CompleteTween();
    void LoopTween();
    void BeginWait(const char* routine);
    Coroutine WaitRoutine();
    void ResumeDelay();
    void PauseTween();
    void SendTweenMessage(Message message);
    void ResolveConflicts();
    void FollowFacepoint();
    double WaitClock() const;
    double RealClock() const;

    // --- generation and apply steps ---
    void GenerateTargets();
    void RequireEase();
    float Ease(float start, float end) const { return easeFunction_(start, end, percentage_); }
    Vector3 Ease(const Vector3& start, const Vector3& end) const;
    bool AtEnd() const { return percentage_ == 1.0f; }
    void ApplyPace(float distance);
    void HandOverPosition();
    void HandOverRotation();

    void GenerateValueScalar();
    void GenerateValueVector2();
    void GenerateValueVector3();
    void GenerateValueRgba();
    void GenerateValueRect();
    void ApplyValueScalar();
    void ApplyValueVector2();
    void ApplyValueVector3();
    void ApplyValueRgba();
    void ApplyValueRect();
    void GenerateTint();
    void ApplyTint();
    void WriteTintRows(int column);
    void GenerateSoundLevel();
    void ApplySoundLevel();
    void GenerateOneShot();
    void ApplyOneShot();
    void GenerateTravelPath();
    void GenerateTravelAbsolute();
    void GenerateTravelOffset();
    void ApplyTravelPath();
    void ApplyTravelAbsolute();
    void ApplyTravelOffset();
    void GenerateResizeAbsolute();
    void GenerateResizeMultiple();
    void GenerateResizeOffset();
    void ApplyResize();
    void GenerateTurnAbsolute();
    void GenerateTurnOffset();
    void GenerateTurnMultiple();
    void ApplyTurnAbsolute();
    void ApplyTurnRelative();
    void GenerateFace();
    void ApplyFace();
    void GenerateJitterPosition();
    void GenerateJitterRotation();
    void GenerateJitterScale();
    void ApplyJitterPosition();
    void ApplyJitterRotation();
    void ApplyJitterScale();
    void GenerateKickPosition();
    void GenerateKickRotation();
    void GenerateKickScale();
    void ApplyKickPosition();
    void ApplyKickRotation();
    void ApplyKickScale();
    void GenerateDisturbance(Vector3 rest, std::size_t slots);
    void KickOffsets();
    void JitterOffsets();

    friend struct TweenKindTable;
    friend struct TweenControl;

    // --- from the table ---
    std::shared_ptr<TweenArgs> args_;
    std::string tweenId_;
    std::string kind_;
    std::string variant_;
    std::optional<std::string> label_;
    float duration_ = TweenDefaults::kDuration;
    float delay_ = TweenDefaults::kDelay;
    TweenEase easeKind_ = TweenDefaults::kEase;
    TweenEasingDelegate easeFunction_ = nullptr;
    TweenRepeatMode repeat_ = TweenRepeatMode::Once;
    TweenColourProperty colourProperty_ = TweenDefaults::kColourProperty;
    Space coordSpace_ = TweenDefaults::kCoordSpace;
    bool useLocal_ = TweenDefaults::kUseLocal;
    bool useRealTime_ = TweenDefaults::kRealtime;
    bool usesPhysics_ = false;
    bool followsFacepoint_ = false;  // travel, jitter and kick turn to a facepoint after the frame's updates
    Transform* hostTransform_ = nullptr;
    Ref<Rigidbody> body_;

    // --- the run ---
    State state_ = State::Claimed;
    State pausedFrom_ = State::Claimed;
    bool pausedByHost_ = false;  // the object went inactive while waiting; its activation resumes
    bool targetsReady_ = false;
    bool reversed_ = false;
    float remainingDelay_ = 0.0f;
    double delayStartedAt_ = 0.0;
    float elapsed_ = 0.0f;
    float percentage_ = 0.0f;
    double lastRealTime_ = 0.0;

    // --- generated ---
    ApplyStep applyStep_ = nullptr;
    Ref<AudioSource> audioSource_;
    std::vector<Vector3> vectors_;
    std::array<Vector2, 3> pairs_{};
    std::vector<std::array<Color, 3>> colours_;
    std::array<float, 3> scalars_{};
    std::array<Rect, 3> rects_{};
    std::optional<TweenPathSpline> pathSpline_;
    TweenColourTarget colourTarget_;
    Vector3 preUpdate_;
    Vector3 postUpdate_;
};

}  // namespace quorvel
