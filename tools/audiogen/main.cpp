// quorvel_audiogen: writes the music and sound effects the sound bank names, as 16-bit 48 kHz WAV files,
// into a folder laid out like the assets (the build's generated-assets folder).
// Compiled only into the generator program: the tools layer picks up every file here and must not get a main.
#ifdef QUORVEL_AUDIOGEN_MAIN

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/wav.h"
#include "engine/io/files.h"
#include "engine/io/resources.h"
#include "tools/audiogen/effects.h"
#include "tools/audiogen/music.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace quorvel;
using namespace quorvel::audiogen;

// Reads the sound bank, renders each clip it names and writes the results under the output folder.
// Tracks are gathered first and rendered by a few worker threads; once those have been joined, the
// effects are rendered one by one on the main thread. A clip that fails does not stop the others,
// but it makes the exit code 1 and keeps the stamp from being written. Wrong arguments give exit
// code 2. A name without a style or recipe only brings a message and a default sound.
int Usage() {
    std::fprintf(stderr,
                 "usage: quorvel_audiogen --bank <sound_bank.json> --out <folder> [--stamp <file>]\n");
    return 2;
}

bool Write(const fs::path& file, const Signal& signal) {
    std::error_code ec;
    // The error code is not examined here: if the folder could not be made, writing the file fails
    // and reports it. The state is all local, so several workers can call this at once.
    fs::create_directories(file.parent_path(), ec);
    std::string error;
    if (!Wav::WriteFile(file, 1, kRate, ToPcm16(signal), &error)) {
        std::fprintf(stderr, "quorvel_audiogen: %s\n", error.c_str());
        return false;
    }
    return true;
}

std::vector<Span> SectionsOf(const json& entry) {
    std::vector<Span> sections;
    const auto it = entry.find("musicSections");
    if (it == entry.end() || !it->is_array()) return sections;
    for (const json& s : *it) {
        // The object check must come first, because value() throws on other types. A missing bound
        // reads as null, which is not a number, so the section is skipped rather than ending the
        // run.
        if (!s.is_object() || !s.value("start", json()).is_number() || !s.value("end", json()).is_number())
            continue;
        sections.push_back({s["start"].get<double>(), s["end"].get<double>()});
    }
    return sections;
}

// The bank's music sections are the choruses of the track; says so when they are not.
void CheckSections(const std::string& name, const std::vector<Span>& bank, const TrackStyle& style) {
    const std::vector<Span> choruses = ChorusSpans(style);
    // Sections are compared in order with a tolerance of 0.01 seconds. The message prints two
    // decimals, at most 0.005 off, so its text copied into the bank passes the check.
    bool same = bank.size() == choruses.size();
    for (std::size_t i = 0; same && i < bank.size(); ++i)
        same = std::abs(bank[i].start - choruses[i].start) < 0.01 &&
               std::abs(bank[i].end - choruses[i].end) < 0.01;
    if (same) return;
    std::string expected;
    for (const Span& s : choruses) {
        char text[64];
        std::snprintf(text, sizeof text, "%s{\"start\": %.2f, \"end\": %.2f}", expected.empty() ? "" : ", ",
                      s.start, s.end);
        expected += text;
    }
    std::fprintf(stderr, "quorvel_audiogen: the music sections of '%s' are not its choruses: [%s]\n",
                 name.c_str(), expected.c_str());
}

// The clip names of a table's entries ("clip" and "fileBackedClip"), each with its entry.
std::vector<std::pair<std::string, const json*>> ClipsOf(const json& bank, const char* table) {
    // The pointers lead into `bank`, which must outlive the list and stay unchanged. An entry with
    // both keys yields two clips that share it.
    std::vector<std::pair<std::string, const json*>> clips;
    const auto it = bank.find(table);
    if (it == bank.end() || !it->is_array()) return clips;
    for (const json& entry : *it) {
        if (!entry.is_object()) continue;
        for (const char* key : {"clip", "fileBackedClip"}) {
            const auto clip = entry.find(key);
            if (clip != entry.end() && clip->is_string() && !clip->get<std::string>().empty())
                clips.emplace_back(clip->get<std::string>(), &entry);
        }
    }
    return clips;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path bankPath, out, stamp;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each option takes a value, so an argument with nothing after it is a usage error
        // whatever it is.
        if (i + 1 >= argc) return Usage();
        if (arg == "--bank")
            bankPath = argv[++i];
        else if (arg == "--out")
            out = argv[++i];
        else if (arg == "--stamp")
            stamp = argv[++i];
        else
            return Usage();
    }
    if (bankPath.empty() || out.empty()) return Usage();

    std::optional<std::string> text = Files::ReadAllText(bankPath);
    if (!text) {
        std::fprintf(stderr, "quorvel_audiogen: cannot read %s\n", bankPath.c_str());
        return 1;
    }
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test catches.
    const json bank = json::parse(*text, nullptr, false);
    if (bank.is_discarded() || !bank.is_object()) {
        std::fprintf(stderr, "quorvel_audiogen: %s is not a JSON object\n", bankPath.c_str());
        return 1;
    }

    bool ok = true;
    std::set<std::string> written;
    // Returns true just once per name, so a clip listed again is skipped quietly, also when a
    // track and an effect share the name. A refused path marks the run as failed but lets the
    // remaining clips be made.
    auto accept = [&](const std::string& name) {
        if (!Resources::IsSafeRelativePath(name)) {
            std::fprintf(stderr, "quorvel_audiogen: clip name '%s' leaves the assets folder\n", name.c_str());
            ok = false;
            return false;
        }
        return written.insert(name).second;
    };

    struct TrackJob {
        std::string name;
        const TrackStyle* style;
    };
    std::vector<TrackJob> tracks;
    for (const auto& [name, entry] : ClipsOf(bank, "trackEntries")) {
        if (!accept(name)) continue;
        // Styles are looked up by the last part of the path, so "music/menu_music" finds
        // "menu_music", while the file keeps its full path.
        const std::string base = fs::path(name).filename().string();
        const TrackStyle* style = FindTrackStyle(base);
        if (!style)
            std::fprintf(stderr, "quorvel_audiogen: no style for track '%s'; it gets the default\n",
                         name.c_str());
        const std::vector<Span> sections = SectionsOf(*entry);
        // A track on the default style is not checked, since the bank's sections were not written
        // for that form.
        if (style && !sections.empty()) CheckSections(name, sections, *style);
        tracks.push_back({name, style ? style : &DefaultTrackStyle()});
    }
    // The tracks are the bulk of the work and independent: a few at a time, each on its own thread.
    std::atomic<std::size_t> nextTrack{0};
    std::atomic<bool> tracksOk{true};
    std::vector<std::thread> workers;
    const std::size_t threads = std::min<std::size_t>(tracks.size(), 3);
    for (std::size_t t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            // Each increment hands out a different index, so no two workers take the same track; a
            // worker stops once its index passes the end. The job list must not change while they
            // run.
            for (std::size_t i = nextTrack++; i < tracks.size(); i = nextTrack++)
                if (!Write(out / (tracks[i].name + ".wav"), ComposeTrack(*tracks[i].style))) tracksOk = false;
        });
    for (std::thread& w : workers)
        w.join();
    // Read only after the joins, when no worker can still change it. The workers use an atomic
    // flag because the plain `ok` belongs to the main thread.
    ok = tracksOk && ok;
    for (const auto& [name, entry] : ClipsOf(bank, "effectEntries")) {
        if (!accept(name)) continue;
        bool known = false;
        Signal effect = MakeEffect(fs::path(name).filename().string(), &known);
        if (!known)
            std::fprintf(stderr, "quorvel_audiogen: no recipe for effect '%s'; it gets a blip\n",
                         name.c_str());
        // Write stands on the left so that it still runs after an earlier failure.
        ok = Write(out / (name + ".wav"), effect) && ok;
    }
    if (!ok) return 1;
    // Written last and only after full success, so a stamp from this run means that all its clips
    // were written.
    if (!stamp.empty() && !Files::WriteAllText(stamp, std::to_string(written.size()) + " clips\n")) {
        std::fprintf(stderr, "quorvel_audiogen: cannot write %s\n", stamp.c_str());
        return 1;
    }
    return 0;
}

#endif  // QUORVEL_AUDIOGEN_MAIN
