// The sound bank's entries: the source settings of an item, the item base with Apply (which configures
// the bank's template source), tracks, sound effects, music clips and group volumes.
#pragma once

#include <string>
#include <vector>

#include "audio/bank/sound_ids.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/object/object.h"

namespace quorvel {

// How an item's source is set up. The designers' slider ranges are noted; values outside them are kept.
struct SoundDefinition {
    bool is3D = false;
    float maxDistance = 15.0f;  // slider 0 to 5
    bool playOnAwake = false;
    bool loop = false;
    int group = 0;               // slider 0 to 1
    float volume = 1.0f;         // slider 0 to 1
    float pitch = 1.0f;          // slider -3 to 3
    float pan = 0.0f;            // slider -1 to 1
    float spatialBlend = 0.0f;   // slider 0 to 1
    float reverbZoneMix = 1.0f;  // slider 0 to 1.1
    float dopplerLevel = 0.0f;   // slider 0 to 5
};

struct AudioItem {
    static constexpr int kPlainKind = 0;
    static constexpr int kFileBackedKind = 1;  // a file-backed effect, or a segmented track

    int kind = kPlainKind;
    Strong<AudioClip> fileBackedClip;  // set on the source for kind 1 (the bank owns its clips)
    Strong<AudioClip> clip;            // set on the source for kind 0
    SoundDefinition settings;
    int id = 0;
    FileFormat fileFormat = FileFormat::Wav;  // extension of the effect's file or the track's segments

    // The resource names the two clips come from (empty: none), kept for logs and later loading.
    std::string clipName;
    std::string fileBackedClipName;

    // Configures the current bank's template source from this item and returns it. Every call
    // reconfigures the same source: copy what you need before the next Apply. None, with a logged
    // error, when there is no bank or the bank has not woken yet.
    Ref<AudioSource> Apply() const;

    // The volume factor of a group: the last matching group entry of the current bank wins; 1 when
    // none matches or there is no bank.
    static float GroupVolume(int group);
};

// A stretch of a track, in seconds of the beat clock.
struct MusicSection {
    float start = 0.0f;
    float end = 0.0f;
};

struct TrackEntry : AudioItem {
    std::string folder;           // folder of the segment files
    std::string segmentBaseName;  // base name of the segment files
    int segmentCount = 0;
    std::vector<MusicSection> musicSections;  // the ball view takes these over
};

struct SoundEffectEntry : AudioItem {
    std::string fileName;  // without extension, for a file-backed effect

    bool IsFileBacked() const { return kind == kFileBackedKind; }
};

struct MusicClipEntry {
    int id = 0;
    FileFormat fileFormat = FileFormat::Wav;
    int soundId = 0;        // the sound effect this clip stands in for when its file is present
    float pitchMin = 1.0f;  // random pitch range used when it stands in
    float pitchMax = 1.0f;
    float volume = 1.0f;  // set on the source after the linked effect's Apply
};

struct SoundGroupVolume {
    int group = 0;
    float volume = 1.0f;
};

}  // namespace quorvel
