// The effect recipes: tones, bells and noise placed in time.
#include "tools/audiogen/effects.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::audiogen {

namespace {

// Builds each sound effect from short synthesized parts placed in time. MakeEffect looks a name up
// in the Recipes table and runs the recipe it finds; most recipes hand a list of parts to Layer,
// which mixes them into one signal, and a mixed signal can itself be a part of another. Gains
// inside a recipe only set the balance between its parts, since MakeEffect levels the finished
// sound at the end. Noise seeds are written into the recipes as fixed numbers.
struct Part {
    double at;  // seconds
    Signal sound;
    float gain = 1.0f;
};

// Lays the parts on a signal just long enough for all of them.
Signal Layer(std::vector<Part> parts) {
    // The length is settled before mixing, so the buffer is allocated once and holds the part that
    // ends last, which need not be the last in the list. Starting at 1 gives an empty list one
    // silent sample. Start times must not be negative, as the offset is cast to an unsigned size.
    std::size_t length = 1;
    for (const Part& p : parts)
        length = std::max(length, static_cast<std::size_t>(Offset(p.at)) + p.sound.size());
    Signal out(length);
    for (const Part& p : parts)
        AddAt(out, p.sound, Offset(p.at), p.gain);
    return out;
}

// Notes one after another, each a pluck or a bell.
Signal Run(std::initializer_list<int> midiNotes, double every, double length, bool bells) {
    std::vector<Part> parts;
    double t = 0.0;
    for (int n : midiNotes) {
        // Notes may overlap: with `every` 0.07 and `length` 0.35, four notes start at 0, 0.07,
        // 0.14 and 0.21 seconds and ring over one another.
        parts.push_back({t, bells ? Bell(NoteHz(n), length) : Pluck(NoteHz(n), length)});
        t += every;
    }
    return Layer(std::move(parts));
}

Signal Brass(int midi, double seconds) {
    Signal s = Tone(Wave::Saw, NoteHz(midi), NoteHz(midi), seconds, 0.03, seconds * 2.0);
    // A second, quieter saw 0.4 percent sharp drifts against the first and thickens the note. The
    // filter comes after the mix, so it darkens both.
    AddAt(s, Tone(Wave::Saw, NoteHz(midi) * 1.004, NoteHz(midi) * 1.004, seconds, 0.03, seconds * 2.0), 0,
          0.7f);
    LowPass(s, 2200.0);
    return s;
}

Signal Step(int variant) {
    // The variant changes the noise's seed and filter figure and the sine's starting pitch:
    // variant 2 uses 2400 and 140 Hz where variant 0 uses 1800 and 180 Hz.
    return Layer({{0.0, NoiseBurst(0x5700u + variant, 0.08, 0.012, 1800.0 + 300.0 * variant, 150.0)},
                  {0.0, Tone(Wave::Sine, 180.0 - 20.0 * variant, 90.0, 0.06, 0.0, 0.015), 0.6f}});
}

Signal Hop(double ratio) {
    // The ratio scales both glides alike, so each still climbs one octave with the triangle an
    // octave above the sine. At 1.26 the sine goes from 277.2 to 554.4 Hz.
    return Layer({{0.0, Tone(Wave::Sine, 220.0 * ratio, 440.0 * ratio, 0.12, 0.002, 0.06)},
                  {0.0, Tone(Wave::Triangle, 440.0 * ratio, 880.0 * ratio, 0.1, 0.002, 0.04), 0.3f}});
}

Signal Jump(double ratio) {
    // Only the glide follows the ratio; the noise is the same for every jump.
    return Layer({{0.0, Tone(Wave::Triangle, 180.0 * ratio, 720.0 * ratio, 0.22, 0.003, 0.1)},
                  {0.0, NoiseBurst(0x1A3Bu, 0.18, 0.05, 4000.0, 600.0), 0.25f}});
}

Signal Sparkle(int midi) {
    // The second bell enters 40 ms later, a fifth above the first. Adding the note to the seed
    // gives each sparkle its own noise.
    return Layer({{0.0, Bell(NoteHz(midi), 0.45)},
                  {0.04, Bell(NoteHz(midi) * 1.5, 0.3), 0.4f},
                  {0.0, NoiseBurst(0x5A4Bu + midi, 0.25, 0.06, 0.0, 8000.0), 0.15f}});
}

Signal Babble() {
    std::vector<Part> parts;
    const double pitches[] = {190.0, 240.0, 210.0, 260.0};
    // Syllables start every 0.1 seconds and are 0.09 long, so they stay apart. The cutoff rises
    // from 900 to 1650 Hz over the four, and the count must match the pitch array.
    for (int i = 0; i < 4; ++i) {
        Signal syllable = Tone(Wave::Pulse25, pitches[i], pitches[i] * 1.1, 0.09, 0.005, 0.05);
        LowPass(syllable, 900.0 + 250.0 * i);
        parts.push_back({0.1 * i, std::move(syllable)});
    }
    return Layer(std::move(parts));
}

Signal Spin() {
    // Ticks that speed up, then slow down, then a bell.
    std::vector<Part> parts;
    double t = 0.0;
    for (int i = 0; i < 18; ++i) {
        parts.push_back({t, Tone(Wave::Sine, 1800.0 + 40.0 * (i % 4), 1700.0, 0.02, 0.0, 0.006)});
        // The gap shrinks from 0.08 to 0.04 seconds over the first nine ticks, then grows from
        // 0.035 to 0.099. The gaps add up to 1.143 seconds, which is where the bell lands.
        const double gap = i < 9 ? 0.08 - 0.005 * i : 0.035 + 0.008 * (i - 9);
        t += gap;
    }
    parts.push_back({t, Bell(NoteHz(88), 0.5)});
    return Layer(std::move(parts));
}

Signal Pops() {
    std::vector<Part> parts;
    Noise place(0xCE1E);
    for (int i = 0; i < 8; ++i) {
        const double at = 0.6 * (place.Next() * 0.5 + 0.5);
        // The first pop is pinned to zero so that the sound starts at once; the others fall where
        // the seeded noise puts them.
        parts.push_back({i == 0 ? 0.0 : at, NoiseBurst(0xB0B0u + i, 0.05, 0.008, 6000.0, 400.0), 0.7f});
    }
    parts.push_back({0.0, Run({72, 76, 79, 84, 88}, 0.1, 0.5, true), 0.6f});
    return Layer(std::move(parts));
}

const std::vector<std::pair<std::string_view, std::function<Signal()>>>& Recipes() {
    // Built on the first call and kept for the whole run. The entries are functions, so no sound
    // is synthesized until its name is asked for, and the keys are views, so they must refer to
    // text that lives as long as the table, as literals do.
    static const std::vector<std::pair<std::string_view, std::function<Signal()>>> recipes = {
        {"ui_tick", [] { return Tone(Wave::Sine, 2400.0, 2200.0, 0.03, 0.0, 0.008); }},
        {"screen_open",
         [] {
             return Layer({{0.0, Tone(Wave::Triangle, 320.0, 960.0, 0.22, 0.01, 0.12)},
                           {0.0, NoiseBurst(0x0Fu, 0.2, 0.08, 3000.0, 500.0), 0.2f}});
         }},
        {"ui_confirm",
         [] {
             // Rises by seven semitones; ui_back falls by the same interval.
             return Layer({{0.0, Bell(NoteHz(88), 0.25)}, {0.07, Bell(NoteHz(95), 0.3)}});
         }},
        {"ui_back",
         [] {
             return Layer({{0.0, Bell(NoteHz(83), 0.2)}, {0.06, Bell(NoteHz(76), 0.25)}});
         }},
        {"sparkle_1", [] { return Sparkle(96); }},
        {"sparkle_2", [] { return Sparkle(100); }},
        {"sparkle_3", [] { return Sparkle(103); }},
        {"sparkle_4", [] { return Sparkle(108); }},
        {"step_1", [] { return Step(0); }},
        {"step_2", [] { return Step(1); }},
        {"step_3", [] { return Step(2); }},
        {"hop_1", [] { return Hop(1.0); }},
        {"hop_2", [] { return Hop(1.12); }},
        {"hop_3", [] { return Hop(1.26); }},
        {"hop_4", [] { return Hop(1.33); }},
        {"jump_1", [] { return Jump(1.0); }},
        {"jump_2", [] { return Jump(1.12); }},
        {"jump_3", [] { return Jump(1.26); }},
        {"board_ready",
         [] {
             return Run({72, 76, 79, 84}, 0.07, 0.35, true);
         }},
        {"board_build",
         [] {
             Signal swell = NoiseBurst(0xB11Du, 0.7, 10.0, 2500.0, 300.0);
             // Ramps the noise from a fifth of its level to nearly full, so that it grows together
             // with the rising saw of the same length.
             for (std::size_t i = 0; i < swell.size(); ++i)
                 swell[i] *= 0.2f + 0.8f * static_cast<float>(i) / static_cast<float>(swell.size());
             Signal rise = Tone(Wave::Saw, 110.0, 440.0, 0.7, 0.05, 0.0);
             LowPass(rise, 1500.0);
             return Layer({{0.0, std::move(swell), 0.5f}, {0.0, std::move(rise), 0.6f}});
         }},
        {"level_lost",
         [] {
             return Layer({{0.0, Tone(Wave::Triangle, 440.0, 220.0, 0.5, 0.005, 0.4)},
                           {0.45, Run({69, 65, 62, 57}, 0.25, 0.6, false), 0.8f}});
         }},
        {"coin",
         [] {
             // The second tone starts just as the first ends, at 0.07 seconds.
             Signal s = Layer({{0.0, Tone(Wave::Square, 988.0, 988.0, 0.07, 0.0, 0.0), 0.5f},
                               {0.07, Tone(Wave::Square, 1319.0, 1319.0, 0.25, 0.001, 0.1), 0.5f}});
             LowPass(s, 6000.0);
             return s;
         }},
        {"pickup",
         [] {
             return Run({76, 79, 83, 88}, 0.04, 0.15, false);
         }},
        {"level_intro",
         [] {
             return Layer({{0.0, Run({67, 72, 76}, 0.15, 0.3, false)},
                           {0.45, Bell(NoteHz(79), 0.75)},
                           {0.45, Bell(NoteHz(84), 0.75), 0.6f}});
         }},
        {"level_won",
         [] {
             // Three notes 0.12 apart put the next step at 0.36, where the bell and the chord come
             // in together. Changing the spacing means moving those two as well.
             return Layer({{0.0, Run({72, 76, 79}, 0.12, 0.3, false)},
                           {0.36, Bell(NoteHz(84), 1.2)},
                           {0.36, PadChord({NoteHz(60), NoteHz(64), NoteHz(67)}, 1.2), 0.8f}});
         }},
        {"notice",
         [] {
             return Layer({{0.0, Bell(NoteHz(81), 0.2)}, {0.15, Bell(NoteHz(81), 0.3)}});
         }},
        {"character_voice", [] { return Babble(); }},
        {"action_tile",
         [] {
             return Layer({{0.0, Bell(1400.0, 0.18)},
                           {0.0, Bell(2100.0, 0.12), 0.5f},
                           {0.0, NoiseBurst(0xAC7u, 0.02, 0.003, 0.0, 2000.0), 0.5f}});
         }},
        {"landing",
         [] {
             return Layer({{0.0, Tone(Wave::Sine, 120.0, 50.0, 0.16, 0.0, 0.05)},
                           {0.0, NoiseBurst(0x1A9Du, 0.1, 0.02, 800.0, 0.0), 0.5f}});
         }},
        {"double_jump",
         [] {
             return Layer({{0.0, Tone(Wave::Triangle, 300.0, 900.0, 0.12, 0.002, 0.08)},
                           {0.1, Tone(Wave::Triangle, 450.0, 1350.0, 0.14, 0.002, 0.08)}});
         }},
        {"reward_spin", [] { return Spin(); }},
        {"life_used",
         [] {
             Signal drop = Tone(Wave::Square, 660.0, 220.0, 0.35, 0.002, 0.2);
             // Filtered before layering, so the bell that follows keeps its brightness.
             LowPass(drop, 2500.0);
             return Layer({{0.0, std::move(drop), 0.6f}, {0.3, Bell(NoteHz(57), 0.4), 0.7f}});
         }},
        {"level_won_fanfare",
         [] {
             // Three short notes 0.15 apart lead to a longer one at 0.45, whose half second ends
             // at 0.95, exactly where the closing three-note chord begins.
             return Layer({{0.0, Brass(67, 0.14)},
                           {0.15, Brass(67, 0.14)},
                           {0.3, Brass(67, 0.14)},
                           {0.45, Brass(72, 0.5)},
                           {0.95, Brass(72, 1.6), 0.6f},
                           {0.95, Brass(76, 1.6), 0.5f},
                           {0.95, Brass(79, 1.6), 0.5f}});
         }},
        {"celebration", [] { return Pops(); }},
    };
    return recipes;
}

}  // namespace

Signal MakeEffect(std::string_view name, bool* known) {
    Signal s;
    bool found = false;
    for (const auto& [recipeName, recipe] : Recipes()) {
        // Names must match exactly, and the first match wins, so a second entry with the same name
        // would not be reached.
        if (recipeName == name) {
            s = recipe();
            found = true;
            break;
        }
    }
    if (!found) s = Tone(Wave::Sine, 880.0, 660.0, 0.15, 0.0, 0.05);
    if (known) *known = found;
    // Levelling comes last, so every effect, the fallback blip included, leaves at the same peak
    // whatever its recipe's gains add up to.
    Normalize(s, 0.8f);
    return s;
}

}  // namespace quorvel::audiogen
