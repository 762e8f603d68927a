// SoundTraceLog: the trace lines of the alternative audio path.
#include "audio/altpath/sound_trace_log.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/log/debug.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

// Formats audio events as single text lines and passes them to Debug::Log while a process-wide
// flag is on. The event methods all end in Write, which adds the opening, separator and closing
// marks; those with more formatting to do test the flag first to spare that work. The flag is
// taken from DebugSwitches on first use, and later changes come only through SetEnabledForTests.
bool& EnabledFlag() {
    static bool enabled = DebugSwitches::IsLogLevel(4);
    return enabled;
}

// Separators go between values only, so a single value comes back unchanged.
std::string Join(std::initializer_list<std::string> values) {
    std::string out;
    bool first = true;
    for (const std::string& v : values) {
        if (!first) out += SoundTraceLog::kSeparator;
        out += v;
        first = false;
    }
    return out;
}

// Stream formatting keeps numbers short: 1.0f becomes "1", where std::to_string would give
// "1.000000".
std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

bool SoundTraceLog::Enabled() {
    return EnabledFlag();
}

void SoundTraceLog::SetEnabledForTests(bool enabled) {
    EnabledFlag() = enabled;
}

float SoundTraceLog::ClampPitch(float pitch) {
    // NaN must be caught first, because clamp's comparisons are all false for it and would let it
    // through. Otherwise 3 becomes 2 and 0.1 becomes 0.5.
    if (std::isnan(pitch)) return 1.0f;
    return std::clamp(pitch, 0.5f, 2.0f);
}

void SoundTraceLog::Write(std::string_view what, std::string_view values) {
    if (!Enabled()) return;
    std::string line(kOpen);
    line += what;
    if (!values.empty()) {
        line += kSeparator;
        line += values;
    }
    line += kClose;
    Debug::Log(line);
}

void SoundTraceLog::FileRegistered(std::string_view path) {
    if (!Enabled()) return;
    std::string shown(path);
    // The search resumes behind the inserted text, so a replacement that contained the searched
    // text could not loop forever.
    for (std::size_t at = shown.find(kPathFrom); at != std::string::npos;
         at = shown.find(kPathFrom, at + kPathTo.size()))
        shown.replace(at, kPathFrom.size(), kPathTo);
    Write("file registered", shown);
}

void SoundTraceLog::Played(int id, float volume, int count, int loop, float pitch) {
    if (!Enabled()) return;
    Write("played", Join({std::to_string(id), Num(volume), Num(volume), std::to_string(count),
                          std::to_string(loop), Num(ClampPitch(pitch))}));
}

void SoundTraceLog::Stopped(int id) {
    Write("stopped", std::to_string(id));
}
void SoundTraceLog::Paused(int id) {
    Write("paused", std::to_string(id));
}
void SoundTraceLog::Resumed(int id) {
    Write("resumed", std::to_string(id));
}
void SoundTraceLog::Released(int id) {
    Write("released", std::to_string(id));
}

void SoundTraceLog::Volume(int id, float volume) {
    if (!Enabled()) return;
    Write("volume", Join({std::to_string(id), Num(volume), Num(volume)}));
}

void SoundTraceLog::AllReleased() {
    Write("all released", {});
}
void SoundTraceLog::AllPaused() {
    Write("all paused", {});
}
void SoundTraceLog::AllResumed() {
    Write("all resumed", {});
}

}  // namespace quorvel
