// Per-frame button states built from the queued presses and releases.
#include "engine/input/input.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "engine/core/time.h"

namespace quorvel {

namespace {

// One named button, created the first time a change for it is applied. held lasts from press to
// release, while down and up are edges that BeginFrame clears and sets again. The stamps are not
// cleared with the edges, so a time counts only while its edge flag is set.
struct Button {
    std::string name;
    bool held = false;
    bool down = false;
    bool up = false;
    std::optional<double> downTime;  // as the backend stamped the change, if it did
    std::optional<double> upTime;
};

struct Change {
    std::string button;
    bool press;
    int framesAhead;  // 0: this coming frame, 1: the one after
    std::optional<double> time;
};

struct InputState {
    std::mutex mutex;  // the window backend may queue from its event thread
    std::vector<Button> buttons;
    std::vector<Change> queued;
    std::vector<Change> later;  // kept with its room, so a frame's input allocates nothing
    Vector2 pointer{0, 0};
    float scroll = 0.0f;        // this frame's wheel turn
    float queuedScroll = 0.0f;  // the next frame's
    int width = 1920;
    int height = 1080;
    bool fullScreen = false;
};

// Built on first use. The mutex inside is not recursive, so a function holding it must not call
// another that locks it.
InputState& State() {
    static InputState state;
    return state;
}

// The caller holds the mutex. The pointer is good only until a button is added, since the vector
// may then move its elements.
Button* FindButton(InputState& s, std::string_view name) {
    for (auto& b : s.buttons)
        if (b.name == name) return &b;
    return nullptr;
}

Button& GetOrAdd(InputState& s, std::string_view name) {
    if (Button* b = FindButton(s, name)) return *b;
    s.buttons.push_back(Button{std::string(name)});
    return s.buttons.back();
}

}  // namespace

bool Input::GetButtonDown(std::string_view name) {
    std::lock_guard lock(State().mutex);
    Button* b = FindButton(State(), name);
    return b && b->down;
}

bool Input::GetButton(std::string_view name) {
    std::lock_guard lock(State().mutex);
    Button* b = FindButton(State(), name);
    return b && b->held;
}

bool Input::GetButtonUp(std::string_view name) {
    std::lock_guard lock(State().mutex);
    Button* b = FindButton(State(), name);
    return b && b->up;
}

float Input::GetButtonDownTime(std::string_view name) {
    // The stamp is copied under the lock and the clock read after it is released. A button that
    // did not go down this frame also yields the current frame time.
    std::optional<double> stamped;
    {
        std::lock_guard lock(State().mutex);
        if (Button* b = FindButton(State(), name); b && b->down) stamped = b->downTime;
    }
    return stamped ? static_cast<float>(*stamped) : Time::time();
}

float Input::GetButtonUpTime(std::string_view name) {
    std::optional<double> stamped;
    {
        std::lock_guard lock(State().mutex);
        if (Button* b = FindButton(State(), name); b && b->up) stamped = b->upTime;
    }
    return stamped ? static_cast<float>(*stamped) : Time::time();
}

KeyButtonNameText KeyButtonName(KeyCode key) {
    KeyButtonNameText name{};
    // Escape gives "key:27". The longest int, -2147483648, makes 15 characters plus the
    // terminator, which just fills the 16-byte buffer.
    std::snprintf(name.text, sizeof name.text, "key:%d", static_cast<int>(key));
    return name;
}

bool IsKeyButtonName(std::string_view name) {
    // substr clamps to the length, so names shorter than four characters simply compare unequal.
    return name.substr(0, 4) == "key:";
}

bool Input::GetKeyDown(KeyCode key) {
    return GetButtonDown(KeyButtonName(key).view());
}

bool Input::GetKey(KeyCode key) {
    return GetButton(KeyButtonName(key).view());
}

bool Input::anyKeyDown() {
    std::lock_guard lock(State().mutex);
    for (const Button& b : State().buttons)
        if (b.down && IsKeyButtonName(b.name)) return true;
    return false;
}

float Input::scrollWheel() {
    std::lock_guard lock(State().mutex);
    return State().scroll;
}

Vector3 Input::mousePosition() {
    std::lock_guard lock(State().mutex);
    return Vector3{State().pointer.x, State().pointer.y, 0.0f};
}

int Screen::width() {
    return State().width;
}
int Screen::height() {
    return State().height;
}
bool Screen::fullScreen() {
    return State().fullScreen;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    std::lock_guard lock(State().mutex);
    // Zero and negative sizes become 1.
    State().width = std::max(1, width);
    State().height = std::max(1, height);
    State().fullScreen = fullScreen;
}

void InputDriver::Press(std::string_view button, std::optional<double> time) {
    std::lock_guard lock(State().mutex);
    State().queued.push_back({std::string(button), true, 0, time});
}

void InputDriver::Release(std::string_view button, std::optional<double> time) {
    std::lock_guard lock(State().mutex);
    State().queued.push_back({std::string(button), false, 0, time});
}

void InputDriver::Tap(std::string_view button, std::optional<double> time) {
    std::lock_guard lock(State().mutex);
    State().queued.push_back({std::string(button), true, 0, time});
    // The release waits one frame more, so the button reads as held for one whole frame. It
    // carries no stamp, so GetButtonUpTime falls back to the frame's time.
    State().queued.push_back({std::string(button), false, 1, std::nullopt});
}

void InputDriver::SetPointer(Vector2 position) {
    std::lock_guard lock(State().mutex);
    // Takes effect at once rather than at the next BeginFrame; the last position set wins.
    State().pointer = position;
}

void InputDriver::Scroll(float amount) {
    std::lock_guard lock(State().mutex);
    // Turns add up until the next frame: 1 and then 0.5 read as 1.5.
    State().queuedScroll += amount;
}

void InputDriver::SetScreenSize(int width, int height) {
    // Takes no lock here because SetResolution takes it.
    Screen::SetResolution(width, height, false);
}

void InputDriver::BeginFrame() {
    std::lock_guard lock(State().mutex);
    InputState& s = State();
    // Edges from the last frame go before the new changes are applied, so each lasts exactly one
    // frame.
    for (auto& b : s.buttons)
        b.down = b.up = false;
    s.scroll = s.queuedScroll;
    s.queuedScroll = 0.0f;
    std::vector<Change>& later = s.later;
    later.clear();
    for (auto& c : s.queued) {
        if (c.framesAhead > 0) {
            // A Tap's release arrives with 1, is kept with 0, and is applied by the next
            // BeginFrame.
            later.push_back({std::move(c.button), c.press, c.framesAhead - 1, c.time});
            continue;
        }
        Button& b = GetOrAdd(s, c.button);
        // Only a real change of state makes an edge, so a repeated press keeps the first stamp. A
        // press and release queued for the same frame leave both down and up set and held false.
        if (c.press && !b.held) {
            b.held = true;
            b.down = true;
            b.downTime = c.time;
        } else if (!c.press && b.held) {
            b.held = false;
            b.up = true;
            b.upTime = c.time;
        }
    }
    // Carried changes become the front of the new queue, ahead of what is queued later, so a tap's
    // release precedes a fresh press. The swap also keeps both vectors' capacity for reuse.
    s.queued.swap(later);
    later.clear();
}

void InputDriver::Reset() {
    std::lock_guard lock(State().mutex);
    // Screen size and full-screen mode are left as they were.
    State().buttons.clear();
    State().queued.clear();
    State().pointer = {0, 0};
    State().scroll = State().queuedScroll = 0.0f;
}

}  // namespace quorvel
