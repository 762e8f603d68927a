// Segmented tracks on the alternative path: the segment ring, the registry keys and files of the
// segments, and the beat handler that plays the current segment and switches segments at bar starts.
#include <cstdlib>
#include <string>

#include "audio/altpath/sound_id_registry.h"
#include "audio/bank/audio_item.h"
#include "audio/bank/sound_bank.h"
#include "audio/objects/track_object.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

constexpr const char* kSegmentPathPrefix = "music/";
// The segments form a ring with no end, so this bound is what stops a search for an index that is
// not in it.
constexpr int kMaxSegmentSearch = 301;

// The first segment at most kMaxSegmentSearch steps from `from` with that index, and the one before it.
struct SearchResult {
    MusicSegment* match = nullptr;
    // Kept for DelayedSegmentStep, which moves to the next of the segment it is given.
    MusicSegment* before = nullptr;
};

// Looks at the segment after `before` first and at `before` itself only after a full round. In a
// ring of three, starting from segment 2 and looking for 1, it visits 3 and then 1, so match is 1
// and before is 3. Both stay null when nothing fits.
SearchResult FindSegment(MusicSegment* before, int index) {
    SearchResult result;
    MusicSegment* previous = before;
    MusicSegment* s = before ? before->next : nullptr;
    for (int visited = 0; s && visited < kMaxSegmentSearch; ++visited) {
        if (s->index == index) {
            result.match = s;
            result.before = previous;
            return result;
        }
        previous = s;
        s = s->next;
    }
    return result;
}

}  // namespace

// --- names, paths, registry ----------------------------------------------------------------------

std::string TrackObject::SegmentName(const TrackEntry& entry, int index) {
    // Only numbers below ten are padded: 3 becomes "03", 12 stays "12" and 100 keeps its three
    // digits.
    std::string digits = index < 10 ? "0" + std::to_string(index) : std::to_string(index);
    return entry.segmentBaseName + digits + "." + std::string(FileFormats::Name(entry.fileFormat));
}

std::string TrackObject::SegmentPath(const TrackEntry& entry, const std::string& segmentName) {
    return std::string(kSegmentPathPrefix) + entry.folder + "/" + segmentName;
}

void TrackObject::BuildSegments(const TrackEntry& entry) {
    segmentCount = entry.segmentCount;
    // Frees the old segments, so raw MusicSegment pointers taken earlier become invalid, including
    // one held by a DelayedSegmentStep that is still waiting. currentSegment is set again at the
    // end.
    segments_.clear();
    // The ring gets at least one segment even when the entry says 0, while segmentCount keeps the
    // entry's own number.
    const int count = entry.segmentCount < 1 ? 1 : entry.segmentCount;
    for (int i = 1; i <= count; ++i) {
        auto segment = std::make_unique<MusicSegment>();
        segment->name = SegmentName(entry, i);
        segment->index = i;
        // The links are plain pointers to heap objects owned by segments_, so they stay valid when
        // the vector grows and moves its unique_ptrs.
        if (!segments_.empty()) segments_.back()->next = segment.get();
        segments_.push_back(std::move(segment));
    }
    // Closes the ring. No segment has a null next after this, and the code that reads
    // currentSegment->next->name without a test relies on it. A single segment points to itself.
    segments_.back()->next = segments_.front().get();
    currentSegment = segments_.front().get();
}

bool TrackObject::IsSegmentRegistered(const std::string& key, bool flag) {
    // The lookup and its log line happen on either path; the result is true only on the
    // alternative path and with an id above 0.
    const int id = SoundIdRegistry::GetId(key, kSegmentRegistryKind);
    GameLog::Info("track: segment " + key + " has registry id " + std::to_string(id));
    return IsAlternativePath(flag) && id > 0;
}

void TrackObject::RegisterSegment(const std::string& key, const std::string& path, bool flag) {
    if (IsAlternativePath(flag)) SoundIdRegistry::RegisterFile(key, path, kSegmentRegistryKind);
}

void TrackObject::ReleaseAllSegments() {
    if (IsAlternativePath(true)) SoundIdRegistry::ReleaseAll(kSegmentRegistryKind);
}

void TrackObject::StopSegment() {
    // Acts on whatever currentSegment names now, so a caller that switches segments must call this
    // before it moves the pointer.
    SoundIdRegistry::SetVolume(SegmentKey(), kSegmentRegistryKind, 0.0f);
    SoundIdRegistry::Stop(SegmentKey(), kSegmentRegistryKind);
}

// --- playing segments ----------------------------------------------------------------------------

void TrackObject::PlaySegments() {
    // The bookkeeping comes first because StartSegmentRoutine tests IsPlaying before it sounds
    // anything.
    AudioObject::Play();
    if (!currentSegment) {
        GameLog::Error("track " + TrackId::Name(trackId) +
                       ": a segmented track has no segment list; nothing plays");
        return;
    }
    auto self = std::static_pointer_cast<TrackObject>(shared_from_this());
    if (!IsSegmentRegistered(currentSegment->name, segmented)) {
        GameLog::Error("track: segment " + currentSegment->name + " is not registered (segmented " +
                       (segmented ? "true" : "false") + "); it plays anyway");
        StartRoutine(PrepareSegment(self, currentSegment->next->name));
    }
    StartRoutine(StartSegmentRoutine(self));
    GameLog::Info("track: playing segment " + currentSegment->name);
}

Coroutine TrackObject::StartSegmentRoutine(std::shared_ptr<TrackObject> self) {
    for (int i = 0; i < self->frameDelay; ++i)
        co_yield nullptr;
    // Tested after the wait, as the track may have been paused or stopped during those frames. The
    // segment is also read only now, so the one current at this moment is played.
    if (self->IsPlaying() && self->currentSegment) {
        const float pitch = self->source_ ? self->source_->pitch() : 1.0f;
        // The 0 means no loop: a segment sounds once and the beat handler has to start the next.
        // TrackStarted is therefore raised for each segment, not once per track.
        SoundIdRegistry::Play(self->currentSegment->name, 1, 0, kSegmentRegistryKind, self->GetVolume(),
                              pitch);
        TrackStarted.Raise();
    }
}

// Takes the name by value because the routine outlives the call and the ring may be rebuilt while
// it waits.
Coroutine TrackObject::PrepareSegment(std::shared_ptr<TrackObject> self, std::string segmentName) {
    for (int i = 0; i < self->frameDelay; ++i)
        co_yield nullptr;
    if (!self->AltPath()) co_return;
    Ref<SoundBank> bank = SoundBank::Instance();
    std::shared_ptr<const TrackEntry> entry = bank ? bank->GetTrack(self->trackId) : nullptr;
    if (!entry) {
        GameLog::Error("track " + TrackId::Name(self->trackId) + ": no bank entry to find segment " +
                       segmentName);
        co_return;
    }
    const std::string path = SegmentPath(*entry, segmentName);
    GameLog::Info("track: preparing segment " + path);
    // Going round the ring brings up the same names again, so a segment that already has an id is
    // not registered twice.
    if (!IsSegmentRegistered(segmentName, self->segmented))
        RegisterSegment(segmentName, path, self->segmented);
}

Coroutine TrackObject::ScheduledStartRoutine(std::shared_ptr<TrackObject> self, float delay) {
    // Without a clock no beat would ever start it.
    if (!BeatClock::Instance()) self->stopped_ = false;
    co_yield WaitForSeconds(delay);
}

// --- the beat ------------------------------------------------------------------------------------

void TrackObject::OnBeat(int beat) {
    if (!AltPath()) return;
    if (beatsPerBar <= 0 || !currentSegment) {
        GameLog::Error("track " + TrackId::Name(trackId) +
                       ": no bar length or no segments; the beat is ignored");
        return;
    }
    // An offset this close to zero counts as none. Otherwise the work moves to OnBeatWithOffset,
    // which acts one beat earlier and then waits out the offset.
    if (std::abs(beatOffset) > 0.00001f) {
        OnBeatWithOffset(beat);
        GameLog::Info("track: beat " + std::to_string(beat) + " handled ahead of time");
        GameLog::Info("track: beat offset " + std::to_string(beatOffset));
        return;
    }
    auto self = std::static_pointer_cast<TrackObject>(shared_from_this());
    // Beats count from 1, so with 8 beats per bar the bars start at 1, 9 and 17, and beat 9 gives
    // bar 2.
    if (!stopped_ && !paused_ && (beat - 1) % beatsPerBar == 0) {
        const int bar = (beat - 1) / beatsPerBar + 1;
        GameLog::Info("track: bar starts at beat " + std::to_string(beat) + ", segment " +
                      std::to_string(currentSegment->index));
        // The normal step: either the next segment is the one for this bar, or the beats have run
        // past the last segment and the ring simply goes on. With 4 segments, bar 5 moves from
        // segment 4 to segment 1.
        if (currentSegment->next->index == bar || segmentCount < bar) {
            currentSegment = currentSegment->next;
            GameLog::Info("track: next segment " + currentSegment->name);
        } else {
            SearchResult found = FindSegment(currentSegment->next, beat / beatsPerBar);
            // Silences the old segment while currentSegment still points to it; after the
            // assignment below, the key would be that of the new one.
            StopSegment();
            if (found.match) {
                currentSegment = found.match;
            } else {
                GameLog::Info("track: no segment for bar " + std::to_string(bar) +
                              "; the current one plays again");
            }
        }
        GameLog::Info("track: segment " + currentSegment->name + " starts");
        Play();
        // Registers the following segment while this one plays, so that its file is known to the
        // registry when the next bar starts.
        StartRoutine(PrepareSegment(self, currentSegment->next->name));
        return;
    }
    // Beat 1 is always a bar start, so it gets here only when the track is stopped or paused. Play
    // then starts the stopped track with its current segment or resumes the paused one.
    if (beat == 1) {
        Play();
        StartRoutine(PrepareSegment(self, currentSegment->next->name));
    }
}

void TrackObject::OnBeatWithOffset(int beat) {
    auto self = std::static_pointer_cast<TrackObject>(shared_from_this());
    // The last beat of the old bar does the work: with 8 beats per bar, beat 8 prepares bar 2,
    // which OnBeat would handle at beat 9. OnBeat has already checked beatsPerBar and
    // currentSegment, so this method must be reached through it.
    if (!stopped_ && !paused_ && beat % beatsPerBar == 0) {
        const int bar = beat / beatsPerBar + 1;
        GameLog::Info("track: bar " + std::to_string(bar) + " is prepared one beat ahead");
        if (currentSegment->next->index == bar || segmentCount < bar) {
            // A null segment means the step goes on from whatever is current after the wait, not
            // from what is current now.
            StartRoutine(DelayedSegmentStep(self, true, nullptr));
            return;
        }
        SearchResult found = FindSegment(currentSegment->next, beat / beatsPerBar);
        if (found.match) {
            // The step moves to the next of what it is handed: hand it the segment before the match.
            StartRoutine(DelayedSegmentStep(self, true, found.before));
        } else {
            // Without advancing, the step plays the current segment again, so the track does not
            // fall silent for a bar.
            StartRoutine(DelayedSegmentStep(self, false, nullptr));
            GameLog::Info("track: no segment for bar " + std::to_string(bar));
        }
        return;
    }
    // Beat 0 also divides evenly, so a playing track was handled above. This start is for one that
    // is stopped or paused.
    if (beat == 0) StartRoutine(DelayedSegmentStep(self, false, nullptr));
}

Coroutine TrackObject::DelayedSegmentStep(std::shared_ptr<TrackObject> self, bool advance,
                                          MusicSegment* segment) {
    co_yield WaitForSeconds(self->beatOffset);
    if (advance && self->currentSegment) {
        self->currentSegment = (segment ? segment : self->currentSegment)->next;
        GameLog::Info("track: segment " + self->currentSegment->name + " is next");
    }
    // A track paused or stopped during the wait is left alone. The very first start is the
    // exception: Create leaves the track stopped, so without firstStartPending it could never
    // begin here. The flag is cleared below, so the exception holds only once.
    if (!self->IsPlaying() && !self->firstStartPending) co_return;
    self->Play();
    self->firstStartPending = false;
    if (self->currentSegment) self->StartRoutine(PrepareSegment(self, self->currentSegment->next->name));
}

}  // namespace quorvel
