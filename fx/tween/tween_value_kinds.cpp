// Target dispatch by kind and variant, and the kinds that do not move the host: free values, tints,
// sound levels and one-shot sounds.
#include <cmath>

#include "fx/tween/tween_checks.h"
#include "fx/tween/tween_engine.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace K = TweenKey;
namespace N = TweenKind;

// --- dispatch -------------------------------------------------------------------------------------------

struct TweenKindTable {
    using Generate = void (TweenEngine::*)();
    // Says whether an entry needs the route key in the arguments, needs it absent, or takes the
    // tween either way. With and Without let one kind and variant lead to two different pairs of
    // steps, as absolute travel does.
    enum class Route { Any, With, Without };
    struct Entry {
        std::string_view kind;
        std::string_view variant;  // empty: any variant
        Route route;
        Generate generate;
        TweenEngine::ApplyStep apply;
    };
    using T = TweenEngine;
    // Each row pairs the step that prepares a tween with the step that runs it, and the two must
    // agree on which members hold start, end and current value. Rows may share an apply step: the
    // three resize rows do, so their generators have to leave their results in the same form.
    static constexpr Entry kEntries[] = {
        {N::kFreeValue, N::kScalar, Route::Any, &T::GenerateValueScalar, &T::ApplyValueScalar},
        {N::kFreeValue, N::kVector2, Route::Any, &T::GenerateValueVector2, &T::ApplyValueVector2},
        {N::kFreeValue, N::kVector3, Route::Any, &T::GenerateValueVector3, &T::ApplyValueVector3},
        {N::kFreeValue, N::kRgba, Route::Any, &T::GenerateValueRgba, &T::ApplyValueRgba},
        {N::kFreeValue, N::kRect, Route::Any, &T::GenerateValueRect, &T::ApplyValueRect},
        {N::kTint, N::kAbsolute, Route::Any, &T::GenerateTint, &T::ApplyTint},
        {N::kSoundLevel, N::kAbsolute, Route::Any, &T::GenerateSoundLevel, &T::ApplySoundLevel},
        {N::kOneShot, {}, Route::Any, &T::GenerateOneShot, &T::ApplyOneShot},
        {N::kTravel, N::kAbsolute, Route::With, &T::GenerateTravelPath, &T::ApplyTravelPath},
        {N::kTravel, N::kAbsolute, Route::Without, &T::GenerateTravelAbsolute, &T::ApplyTravelAbsolute},
        {N::kTravel, N::kOffset, Route::Any, &T::GenerateTravelOffset, &T::ApplyTravelOffset},
        {N::kTravel, N::kMultiple, Route::Any, &T::GenerateTravelOffset, &T::ApplyTravelOffset},
        {N::kResize, N::kAbsolute, Route::Any, &T::GenerateResizeAbsolute, &T::ApplyResize},
        {N::kResize, N::kMultiple, Route::Any, &T::GenerateResizeMultiple, &T::ApplyResize},
        {N::kResize, N::kOffset, Route::Any, &T::GenerateResizeOffset, &T::ApplyResize},
        {N::kTurn, N::kAbsolute, Route::Any, &T::GenerateTurnAbsolute, &T::ApplyTurnAbsolute},
        {N::kTurn, N::kOffset, Route::Any, &T::GenerateTurnOffset, &T::ApplyTurnRelative},
        {N::kTurn, N::kMultiple, Route::Any, &T::GenerateTurnMultiple, &T::ApplyTurnRelative},
        {N::kFace, N::kAbsolute, Route::Any, &T::GenerateFace, &T::ApplyFace},
        {N::kJitter, N::kOnPosition, Route::Any, &T::GenerateJitterPosition, &T::ApplyJitterPosition},
        {N::kJitter, N::kOnRotation, Route::Any, &T::GenerateJitterRotation, &T::ApplyJitterRotation},
        {N::kJitter, N::kOnScale, Route::Any, &T::GenerateJitterScale, &T::ApplyJitterScale},
        {N::kKick, N::kOnPosition, Route::Any, &T::GenerateKickPosition, &T::ApplyKickPosition},
        {N::kKick, N::kOnRotation, Route::Any, &T::GenerateKickRotation, &T::ApplyKickRotation},
        {N::kKick, N::kOnScale, Route::Any, &T::GenerateKickScale, &T::ApplyKickScale},
    };

    // Returns the first row that passes all three tests, so a new row that overlaps an older one
    // takes effect only when placed before it. The pointer goes into the static table and stays
    // valid for the whole run. Null means that no row fits the kind, variant and route.
    static const Entry* Find(const TweenEngine& tween) {
        const bool hasRoute = tween.args_->Contains(K::kRoute);
        for (const Entry& e : kEntries) {
            if (e.kind != tween.kind_) continue;
            // An empty variant in the row skips this test, so a one-shot tween is found whatever
            // its variant_ holds.
            if (!e.variant.empty() && e.variant != tween.variant_) continue;
            if (e.route == Route::With && !hasRoute) continue;
            if (e.route == Route::Without && hasRoute) continue;
            return &e;
        }
        return nullptr;
    }
};

// Looks up the row for this tween, lets its generator read the arguments and fill the start and
// end values, then keeps the matching apply step for the later updates.
void TweenEngine::GenerateTargets() {
    const TweenKindTable::Entry* entry = TweenKindTable::Find(*this);
    if (!entry) return;  // StartTween refuses a tween left without an apply step
    (this->*(entry->generate))();
    // Set once the generator has returned, even if it gave up early as GenerateSoundLevel can. A
    // generator that throws, as RangeEnd does on a bad argument, never gets here, so applyStep_ is
    // not set by this call.
    applyStep_ = entry->apply;
}

// --- shared by the kinds --------------------------------------------------------------------------------

Vector3 TweenEngine::Ease(const Vector3& start, const Vector3& end) const {
    // The axes are eased separately but share one percentage_, so they advance in step along the
    // same curve.
    return {easeFunction_(start.x, end.x, percentage_), easeFunction_(start.y, end.y, percentage_),
            easeFunction_(start.z, end.z, percentage_)};
}

// Turns a speed into a duration, so the generators call it once both ends are known. A distance of
// 10 at a pace of 4 gives a duration of 2.5. Without a pace argument duration_ keeps its value.
void TweenEngine::ApplyPace(float distance) {
    if (std::optional<float> pace = ReadNumber(*args_, K::kPace)) duration_ = distance / *pace;
}

// Call this after the step has written the new position to the transform, with preUpdate_ holding
// the position from before it. With physics in use the transform is put back and the body is asked
// to make the move instead, so that the two do not both apply it. Without a body, the position
// already written stands.
void TweenEngine::HandOverPosition() {
    postUpdate_ = hostTransform_->position();
    if (!usesPhysics_ || !body_) return;
    hostTransform_->SetPosition(preUpdate_);
    body_->MovePosition(postUpdate_);
}

// The same exchange for rotation. preUpdate_ and postUpdate_ are shared with the position version,
// so here preUpdate_ must hold Euler angles and not a position.
void TweenEngine::HandOverRotation() {
    postUpdate_ = hostTransform_->eulerAngles();
    if (!usesPhysics_ || !body_) return;
    hostTransform_->SetEulerAngles(preUpdate_);
    body_->MoveRotation(Quaternion::Euler(postUpdate_));
}

// --- free values ----------------------------------------------------------------------------------------

namespace {

// Fetches one end of a free value and insists on the exact type the variant needs. The result
// refers to the stored argument, and the generators copy it at once into their own slots.
template <class T>
const T& RangeEnd(const TweenArgs& t, std::string_view key) {
    const T* v = t.Get<T>(key);
    // The message tells the two failures apart: it names the type found under the key, or says
    // "nothing" when the key is absent.
    if (!v)
        throw TweenArgError(key, "'" + std::string(key) + "' must hold the free value's type, not " +
                                     std::string(t.Find(key) ? TweenValueTypeName(*t.Find(key)) : "nothing"));
    return *v;
}

}  // namespace

// The free values share one slot layout: 0 is the start, 1 the end and 2 the current value. The
// pace uses the absolute difference, so counting down also gives a positive duration: from 10 to 4
// at a pace of 3 takes 2.
void TweenEngine::GenerateValueScalar() {
    scalars_[0] = RangeEnd<float>(*args_, K::kStartValue);
    scalars_[1] = RangeEnd<float>(*args_, K::kEndValue);
    ApplyPace(std::fabs(scalars_[1] - scalars_[0]));
}

void TweenEngine::GenerateValueVector2() {
    pairs_[0] = RangeEnd<Vector2>(*args_, K::kStartValue);
    pairs_[1] = RangeEnd<Vector2>(*args_, K::kEndValue);
    // Converted to Vector3 to use its distance. From (0, 0) to (3, 4) is 5, so a pace of 2.5 gives
    // a duration of 2.
    ApplyPace(Vector3::Distance(Vector3(pairs_[0]), Vector3(pairs_[1])));
}

void TweenEngine::GenerateValueVector3() {
    // The list must have its three slots before they are indexed below; assign also clears
    // whatever it held before.
    vectors_.assign(3, Vector3::zero());
    vectors_[0] = RangeEnd<Vector3>(*args_, K::kStartValue);
    vectors_[1] = RangeEnd<Vector3>(*args_, K::kEndValue);
    ApplyPace(Vector3::Distance(vectors_[0], vectors_[1]));
}

void TweenEngine::GenerateValueRgba() {
    // One row is enough for a single colour, with start, end and current in its columns, the
    // layout that the tint uses for each of its rows. This generator does not call ApplyPace, so
    // duration_ stays as it was.
    colours_.assign(1, {});
    colours_[0][0] = RangeEnd<Color>(*args_, K::kStartValue);
    colours_[0][1] = RangeEnd<Color>(*args_, K::kEndValue);
}

void TweenEngine::GenerateValueRect() {
    rects_[0] = RangeEnd<Rect>(*args_, K::kStartValue);
    rects_[1] = RangeEnd<Rect>(*args_, K::kEndValue);
}

// Publishes the current value through the arguments, under the key for the step message. At the
// end the stored end value is sent in place of the eased one, so the receiver finishes on exactly
// the requested number whatever rounding the curve leaves.
void TweenEngine::ApplyValueScalar() {
    scalars_[2] = Ease(scalars_[0], scalars_[1]);
    args_->Set(K::kStepMsgArg, AtEnd() ? scalars_[1] : scalars_[2]);
}

void TweenEngine::ApplyValueVector2() {
    pairs_[2] = {Ease(pairs_[0].x, pairs_[1].x), Ease(pairs_[0].y, pairs_[1].y)};
    args_->Set(K::kStepMsgArg, AtEnd() ? pairs_[1] : pairs_[2]);
}

void TweenEngine::ApplyValueVector3() {
    vectors_[2] = Ease(vectors_[0], vectors_[1]);
    args_->Set(K::kStepMsgArg, AtEnd() ? vectors_[1] : vectors_[2]);
}

void TweenEngine::ApplyValueRgba() {
    std::array<Color, 3>& row = colours_[0];
    row[2] = {Ease(row[0].r, row[1].r), Ease(row[0].g, row[1].g), Ease(row[0].b, row[1].b),
              Ease(row[0].a, row[1].a)};
    args_->Set(K::kStepMsgArg, AtEnd() ? row[1] : row[2]);
}

void TweenEngine::ApplyValueRect() {
    // Position and size are eased as four independent numbers, so a rectangle can move and grow in
    // one tween.
    rects_[2] = {Ease(rects_[0].x, rects_[1].x), Ease(rects_[0].y, rects_[1].y),
                 Ease(rects_[0].width, rects_[1].width), Ease(rects_[0].height, rects_[1].height)};
    args_->Set(K::kStepMsgArg, AtEnd() ? rects_[1] : rects_[2]);
}

// --- tint -----------------------------------------------------------------------------------------------

void TweenEngine::GenerateTint() {
    // The rows come from the host's colour target, and the row order set here is the one
    // WriteTintRows later writes back in.
    colourTarget_ = TweenColourTarget::On(gameObject());
    const std::string_view property = TweenColourPropertyName(colourProperty_);
    const int rows = colourTarget_.rowCount();
    // With nothing to colour, one clear row is still made, so colours_ is not left empty.
    if (colourTarget_.kind() == TweenColourTarget::Kind::None) {
        colours_.assign(1, {Color::clear(), Color::clear(), Color::clear()});
    } else {
        colours_.assign(static_cast<std::size_t>(rows), {});
        for (int i = 0; i < rows; ++i) {
            const Color start = colourTarget_.ReadRow(i, property);
            // The end column begins as a copy of the start, and the loop below changes it from
            // there.
            colours_[static_cast<std::size_t>(i)] = {start, start, start};
        }
    }
    const TweenArgs& t = *args_;
    // Every row gets its own end colour, since each may start from a different one. For the alpha,
    // the extent argument is tried first, and opacity is read only when there is no extent.
    for (auto& row : colours_) {
        Color& end = row[1];
        end = ReadColour(t, end);
        // The end alpha wins over the one the colour gave.
        if (std::optional<float> alpha = ReadNumber(t, K::kExtent))
            end.a = *alpha;
        else if (std::optional<float> opacity = ReadNumber(t, K::kOpacity))
            end.a = *opacity;
    }
}

// Column 1 writes the end colours and column 2 the current ones. The target is checked on each
// call because it can disappear while the tween is running.
void TweenEngine::WriteTintRows(int column) {
    if (!colourTarget_.alive()) return;
    const std::string_view property = TweenColourPropertyName(colourProperty_);
    for (std::size_t j = 0; j < colours_.size(); ++j)
        colourTarget_.WriteRow(static_cast<int>(j), colours_[j][static_cast<std::size_t>(column)], property);
}

void TweenEngine::ApplyTint() {
    for (auto& row : colours_)
        row[2] = {Ease(row[0].r, row[1].r), Ease(row[0].g, row[1].g), Ease(row[0].b, row[1].b),
                  Ease(row[0].a, row[1].a)};
    WriteTintRows(2);
    // Written over the eased colours, so the last step leaves the exact end colours on the target.
    if (AtEnd()) WriteTintRows(1);
}

// --- sound ----------------------------------------------------------------------------------------------

void TweenEngine::GenerateSoundLevel() {
    audioSource_ = ReadSoundSource(*args_, gameObject());
    // Without a source the tween is retired here, but GenerateTargets still stores the apply step
    // after this return. That is why ApplySoundLevel checks the source again.
    if (!audioSource_) {
        GameLog::Error("TweenEngine: a sound-level tween on '" + gameObject().name() +
                       "' has no audio source (give 'soundsource' or add one to the object)");
        Retire(*this);
        return;
    }
    // In each pair x is the volume and y the pitch. Both ends begin at the source's present
    // levels, so one that the arguments omit does not change: from volume 0.8 and pitch 1, a
    // volume argument of 0.2 gives the end (0.2, 1) and only the volume fades.
    pairs_[0] = pairs_[1] = {audioSource_->volume(), audioSource_->pitch()};
    pairs_[1].x = ReadNumber(*args_, K::kVolumeLevel, pairs_[1].x);
    pairs_[1].y = ReadNumber(*args_, K::kPitchLevel, pairs_[1].y);
}

void TweenEngine::ApplySoundLevel() {
    if (!audioSource_) return;
    pairs_[2] = {Ease(pairs_[0].x, pairs_[1].x), Ease(pairs_[0].y, pairs_[1].y)};
    audioSource_->SetVolume(pairs_[2].x);
    audioSource_->SetPitch(pairs_[2].y);
    // On the last step the exact end levels replace the eased ones just set.
    if (!AtEnd()) return;
    audioSource_->SetVolume(pairs_[1].x);
    audioSource_->SetPitch(pairs_[1].y);
}

void TweenEngine::GenerateOneShot() {
    audioSource_ = ReadSoundSource(*args_, gameObject());
    // Unlike the sound-level tween, a one-shot adds a source when none is found. Play on awake is
    // turned off so that the new source does not start by itself.
    if (!audioSource_) {
        audioSource_ = gameObject().AddComponent<AudioSource>();
        if (audioSource_) audioSource_->SetPlayOnAwake(false);
    }
    if (!audioSource_) return;
    const Strong<AudioClip>* clip = args_->Get<Strong<AudioClip>>(K::kSoundClip);
    // Without a clip argument the source's clip is cleared, and the duration below is then left
    // alone.
    audioSource_->SetClip(clip ? *clip : Strong<AudioClip>());
    // The pitch has to be set before the duration is worked out, because that reads it back from
    // the source.
    if (std::optional<float> pitch = ReadNumber(*args_, K::kPitchLevel)) audioSource_->SetPitch(*pitch);
    if (std::optional<float> volume = ReadNumber(*args_, K::kVolumeLevel)) audioSource_->SetVolume(*volume);
    // The pass lasts as long as the clip sounds; played backwards it lasts as long, and a still pitch
    // never ends it, so that keeps the table's duration.
    const float pitch = std::fabs(audioSource_->pitch());
    // A clip of 3 seconds lasts 2 at pitch 1.5, and 3 at pitch -1.
    if (audioSource_->clip() && pitch > 0.0f) duration_ = audioSource_->clip()->length() / pitch;
}

// Has no work per step, but must exist so that the table gives the tween an apply step, without
// which StartTween refuses it.
void TweenEngine::ApplyOneShot() {}

}  // namespace quorvel
