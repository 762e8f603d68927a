// Gated logging over the engine log, the debug-switch resources and the platform value.
#include "model/log/game_log.h"

#include <atomic>
#include <charconv>
#include <climits>
#include <cstdio>
#include <mutex>

#include "engine/io/application.h"
#include "engine/io/resources.h"
#include "engine/log/debug.h"
#include "engine/math/mathf.h"

namespace quorvel {

namespace {

// Decides which log messages reach the engine log and which platform codes apply. Each GameLog
// call checks its own enable flag and then a log level that DebugSwitches reads from a resource on
// first use and caches. The cached switches share one recursive lock, because loading them calls
// back into the methods that use them. The platform value is separate: an atomic that is filled on
// first read and that PlatformFilter compares with the engine's platform.
struct SwitchState {
    // The two loaded marks are set only once a resource was found, so a missing one is looked up
    // again on the next call.
    bool developerFlagLoaded = false;
    bool logLevelLoaded = false;
    bool developerFlag = false;
    int logLevel = 0;
};

// One lock for the switches: the save writer thread logs too.
std::recursive_mutex g_switchMutex;
SwitchState g_switches;
bool g_switchesInitialised = false;

// The class initialisation: the first use of the switches loads them.
void EnsureInitialised() {
    std::lock_guard lock(g_switchMutex);
    if (g_switchesInitialised) return;
    // Set before Load, which calls IsDeveloperFlag and IsLogLevel; both come back here and would
    // otherwise recurse without end.
    g_switchesInitialised = true;
    DebugSwitches::Load();
}

std::optional<int> ParseLevel(std::string_view text) {
    // Invariant-culture integer: surrounding blanks and a leading sign are accepted.
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    // from_chars takes a minus sign but not a plus, so the plus is dropped by hand: " +3 " gives
    // 3.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "3x" stops early and gives none, as does a number outside
    // the int range.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Read from the save writer thread too; a kUnset marker stands for the empty value.
constexpr int kUnset = INT_MIN;
std::atomic<int> g_platform{kUnset};

}  // namespace

// --- GameLog -------------------------------------------------------------------------------------

void GameLog::Info(std::string_view message) {
    if (InfoPasses()) Debug::Log(message);
}

bool GameLog::InfoPasses() {
    // Levels are cumulative: at 3, exceptions (1), errors (2) and warnings (3) pass and
    // information (4) does not.
    return infoEnabled && DebugSwitches::IsLogLevel(4);
}

void GameLog::Warning(std::string_view message) {
    if (warningEnabled && DebugSwitches::IsLogLevel(3)) Debug::LogWarning(message);
}

void GameLog::Error(std::string_view message) {
    if (errorEnabled && DebugSwitches::IsLogLevel(2)) Debug::LogError(message);
}

void GameLog::Exception(const std::exception& exception) {
    if (errorEnabled && DebugSwitches::IsLogLevel(1)) Debug::LogException(exception);
}

void GameLog::Colored(std::string_view message, std::string_view color) {
    // Tested before the text is built, so a silenced call costs no allocation; Info tests again.
    if (!InfoPasses()) return;
    std::string text;
    // The 16 extra characters are the markup: 7 for the opening, 1 for its bracket and 8 for the
    // closing tag.
    text.reserve(message.size() + color.size() + 16);
    text += "<color=";
    text += color;
    text += ">";
    text += message;
    text += "</color>";
    Info(text);
}

void GameLog::ColoredRgb(std::string_view message, float r, float g, float b) {
    char color[16];
    std::snprintf(color, sizeof color, "#%02X%02X%02X", ColorByte(r), ColorByte(g), ColorByte(b));
    Colored(message, color);
}

unsigned char GameLog::ColorByte(float x) {
    // The clamp keeps the product within 0 to 255 so the cast fits; the fraction is cut off, so
    // 0.5 gives 127.5 and then 127, printed as 7F.
    return static_cast<unsigned char>(Mathf::Clamp01(x) * 255.0f);
}

// --- DebugSwitches -------------------------------------------------------------------------------

int DebugSwitches::GetLogLevel() {
    std::lock_guard lock(g_switchMutex);
    SwitchState& s = g_switches;
    if (s.logLevelLoaded) return s.logLevel;
    std::optional<std::string> text = Resources::LoadText(kLogLevelResource);
    if (!text) {
        // Absent: looked up again on the next call.
        s.logLevel = 0;
        return 0;
    }
    std::optional<int> level = ParseLevel(*text);
    // Reported on stderr because GameLog would ask for the level again while it is still unloaded,
    // and end up back here.
    if (!level) {
        // A level text that is not a number would stop every log call; report it once and stay silent.
        std::fprintf(stderr, "quorvel: the log-level resource '%s' is not a number; logging stays off\n",
                     kLogLevelResource);
        level = 0;
    }
    s.logLevel = *level;
    s.logLevelLoaded = true;
    return s.logLevel;
}

bool DebugSwitches::IsLogLevel(int n) {
    EnsureInitialised();
    int level = GetLogLevel();
    // Zero means silent whatever n is, so it is tested apart from the comparison.
    return level != 0 && level >= n;
}

bool DebugSwitches::IsDeveloperFlag() {
    EnsureInitialised();
    std::lock_guard lock(g_switchMutex);
    SwitchState& s = g_switches;
    if (s.developerFlagLoaded) return s.developerFlag;
    std::optional<std::string> text = Resources::LoadText(kDeveloperFlagResource);
    if (!text) return false;
    // An exact comparison: extra blanks or a different case leave the flag off.
    s.developerFlag = (*text == kDeveloperFlagText);
    s.developerFlagLoaded = true;
    return s.developerFlag;
}

void DebugSwitches::SetLogLevel(int level) {
    {
        std::lock_guard lock(g_switchMutex);
        g_switches.logLevel = level;
    }
    // Outside the inner block, so a direct caller does not hold the lock during the engine call;
    // under Load the outer lock is still held.
    Debug::SetLoggerEnabled(IsLogLevel(1));
}

void DebugSwitches::Load() {
    std::lock_guard lock(g_switchMutex);
    // Also set here because Load can be called directly, before anything has used the switches.
    g_switchesInitialised = true;
    g_switches.developerFlag = IsDeveloperFlag();
    SetLogLevel(GetLogLevel());
}

void DebugSwitches::ResetForTests() {
    std::lock_guard lock(g_switchMutex);
    g_switches = SwitchState{};
    Load();
}

// --- PlatformInfo / PlatformFilter ---------------------------------------------------------------

std::optional<int> PlatformInfo::Current() {
    int expected = kUnset;
    // Stores the default only while the value is unset, so a pinned value survives and racing
    // first readers agree.
    g_platform.compare_exchange_strong(expected, kPhone);
    return g_platform.load();
}

bool PlatformInfo::Is(int code) {
    std::optional<int> v = Current();
    return v && *v == code;
}

void PlatformInfo::SetForTests(std::optional<int> value) {
    g_platform.store(value ? *value : kUnset);
}

bool PlatformFilter::Matches(int code) {
    std::optional<int> v = PlatformInfo::Current();
    int p = Application::platform();
    if (code == -1) return true;
    // In controller mode the real platform's entries are hidden, and only -1 and -100 match.
    // Otherwise both the engine's platform and the cached value match: with 11 running and 8
    // cached, codes 11 and 8 both pass.
    if (code == p) return !(v && *v == PlatformInfo::kController);
    return v && code == *v;
}

}  // namespace quorvel
