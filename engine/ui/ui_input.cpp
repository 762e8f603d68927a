// The queue of UI input events.
#include "engine/ui/ui_input.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace quorvel {

namespace {

// Gathers input events from any caller into one list guarded by a mutex, held in a function-local
// static. The input calls build a UiInputEvent through Pointer or Plain and pass it to Push, which
// appends it under the lock. Drain swaps the whole list out, so events are read in the order they
// arrived. The text flag is atomic because it is read and set outside the lock.
struct Queue {
    std::mutex mutex;
    std::vector<UiInputEvent> events;
    std::atomic<bool> textWanted{false};
};

Queue& State() {
    static Queue q;
    return q;
}

// More than a frame's worth of input is not kept: with no event system to take it, the queue would
// otherwise grow for as long as the mouse moves.
constexpr std::size_t kMaxQueued = 1024;

void Push(const UiInputEvent& e) {
    std::lock_guard lock(State().mutex);
    if (State().events.size() < kMaxQueued) State().events.push_back(e);
}

UiInputEvent Pointer(UiInputEvent::Kind kind, int id, Vector2 position) {
    UiInputEvent e;
    e.kind = kind;
    e.pointerId = id;
    e.position = position;
    return e;
}

UiInputEvent Plain(UiInputEvent::Kind kind) {
    UiInputEvent e;
    e.kind = kind;
    return e;
}

}  // namespace

void UiInput::PointerMove(int pointerId, Vector2 position) {
    Push(Pointer(UiInputEvent::Kind::PointerMove, pointerId, position));
}

void UiInput::PointerDown(int pointerId, Vector2 position) {
    Push(Pointer(UiInputEvent::Kind::PointerDown, pointerId, position));
}

void UiInput::PointerUp(int pointerId, Vector2 position) {
    Push(Pointer(UiInputEvent::Kind::PointerUp, pointerId, position));
}

void UiInput::Click(Vector2 position, int pointerId) {
    PointerMove(pointerId, position);
    PointerDown(pointerId, position);
    PointerUp(pointerId, position);
}

void UiInput::Scroll(Vector2 delta) {
    UiInputEvent e = Plain(UiInputEvent::Kind::Scroll);
    e.scroll = delta;
    Push(e);
}

void UiInput::Navigate(MoveDirection direction) {
    UiInputEvent e = Plain(UiInputEvent::Kind::Move);
    e.direction = direction;
    Push(e);
}

void UiInput::Submit() {
    Push(Plain(UiInputEvent::Kind::Submit));
}

void UiInput::Cancel() {
    Push(Plain(UiInputEvent::Kind::Cancel));
}

void UiInput::Text(std::string_view utf8) {
    // Split at character boundaries so that no event ends inside a multi-byte character.
    while (!utf8.empty()) {
        UiInputEvent e = Plain(UiInputEvent::Kind::Text);
        // One byte of the array is kept for the terminating NUL, so an event holds at most 31
        // bytes.
        std::size_t n = std::min(utf8.size(), e.text.size() - 1);
        // If a three-byte character starts at byte 30, utf8[31] is a continuation byte, so n drops
        // to 30 and the character opens the next event.
        while (n < utf8.size() && n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            --n;
        // A run of continuation bytes alone takes n down to 0; without this fallback
        // remove_prefix(0) would loop forever.
        if (n == 0) n = std::min(utf8.size(), e.text.size() - 1);
        std::copy_n(utf8.data(), n, e.text.data());
        e.text[n] = '\0';
        Push(e);
        utf8.remove_prefix(n);
    }
}

void UiInput::DeleteBackward() {
    Push(Plain(UiInputEvent::Kind::DeleteBackward));
}

void UiInput::Drain(std::vector<UiInputEvent>& out) {
    out.clear();
    std::lock_guard lock(State().mutex);
    out.swap(State().events);
}

void UiInput::Clear() {
    std::lock_guard lock(State().mutex);
    State().events.clear();
    State().textWanted = false;
}

bool UiInput::textInputWanted() {
    return State().textWanted;
}

void UiInput::SetTextInputWanted(bool wanted) {
    State().textWanted = wanted;
}

}  // namespace quorvel
