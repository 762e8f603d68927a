// Listeners held through an interface (beat, input). A listener that is an engine object drops out once
// it is destroyed, so listeners need no removal of their own; walking the list allocates nothing.
#pragma once

#include <cstddef>
#include <iterator>
#include <list>

#include "engine/object/event.h"

namespace quorvel {

template <class L>
class ListenerList {
  public:
    void Add(L* listener) {
        if (!listener) return;
        Prune();
        entries_.push_back({listener, HandlerOwner::Of(dynamic_cast<const Object*>(listener))});
    }
    // A listener that is not an engine object but lives in a shared object: it drops out once freed.
    template <class T>
    void Add(L* listener, const std::shared_ptr<T>& life) {
        if (!listener) return;
        Prune();
        entries_.push_back({listener, HandlerOwner::Of(life)});
    }
    // The first occurrence, if any.
    void Remove(L* listener) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->listener != listener) continue;
            if (walking_ > 0)
                it->listener = nullptr;  // erased once the walk is over
            else
                entries_.erase(it);
            return;
        }
    }

    // f(listener) for each live listener in the order added; one added during the walk is reached too.
    template <class F>
    void ForEach(F&& f) {
        Walk(entries_.end(), f);
    }
    // The same, for the listeners there when the walk began only.
    template <class F>
    void ForEachPresent(F&& f) {
        Walk(entries_.empty() ? entries_.end() : std::prev(entries_.end()), f);
    }

    std::size_t size() const {
        std::size_t n = 0;
        for (const Entry& e : entries_)
            if (e.listener && e.owner.Live()) ++n;
        return n;
    }
    bool Contains(const L* listener) const {
        for (const Entry& e : entries_)
            if (e.listener == listener && e.owner.Live()) return true;
        return false;
    }

  private:
    struct Entry {
        L* listener;
        HandlerOwner owner;
    };

    template <class F>
    void Walk(typename std::list<Entry>::iterator last, F& f) {
        if (entries_.empty()) return;
        ++walking_;
        const bool bounded = last != entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->listener && it->owner.Live()) f(it->listener);
            if (bounded && it == last) break;
        }
        --walking_;
        Prune();
    }
    void Prune() {
        if (walking_ > 0) return;
        entries_.remove_if([](const Entry& e) { return !e.listener || !e.owner.Live(); });
    }

    std::list<Entry> entries_;
    int walking_ = 0;
};

}  // namespace quorvel
