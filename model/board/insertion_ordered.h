// Hash map and hash set that iterate in insertion order, so board tables (checkpoints, launcher
// links, toggles, finish cells) and the saved maps keep a stable, reproducible order.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <list>
#include <unordered_map>
#include <utility>

namespace quorvel {

// Entries live in a list (stable references, order of first insertion); a hash index finds them.
// Assigning to an existing key keeps its place; erasing removes it from the order.
template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class InsertionOrderedMap {
  public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using size_type = std::size_t;
    using iterator = typename std::list<value_type>::iterator;
    using const_iterator = typename std::list<value_type>::const_iterator;

    InsertionOrderedMap() = default;
    // Pairs go in one by one, so for a repeated key the last value wins but the first place stays:
    // {{a, 1}, {b, 2}, {a, 3}} iterates as a = 3, b = 2.
    InsertionOrderedMap(std::initializer_list<value_type> entries) {
        for (const value_type& e : entries)
            insert_or_assign(e.first, e.second);
    }
    // The index holds iterators into its own map's list. A memberwise copy would leave them
    // pointing into the other map, so the entries are inserted afresh.
    InsertionOrderedMap(const InsertionOrderedMap& other) { CopyFrom(other); }
    // Moving a list hands over its nodes, so the iterators in the moved index still point at the
    // entries they were made for.
    InsertionOrderedMap(InsertionOrderedMap&&) = default;
    InsertionOrderedMap& operator=(const InsertionOrderedMap& other) {
        // Without this test, self-assignment would clear the entries before they could be copied.
        if (this != &other) {
            clear();
            CopyFrom(other);
        }
        return *this;
    }
    InsertionOrderedMap& operator=(InsertionOrderedMap&&) = default;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    size_type size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        index_.clear();
        entries_.clear();
    }

    // The result is a list iterator: incrementing it goes on in insertion order, and the value,
    // but not the key, can be changed through it.
    iterator find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end() : it->second;
    }
    const_iterator find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end() : const_iterator(it->second);
    }
    bool contains(const K& key) const { return index_.find(key) != index_.end(); }

    // Adds the entry when the key is new; an existing key keeps its value.
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
        // The lookup comes before any use of args, so they are left untouched when the key exists;
        // insert_or_assign depends on that.
        auto it = index_.find(key);
        if (it != index_.end()) return {it->second, false};
        // Key and value are built in place. With no args the value is value-initialised, for
        // example 0 for an integer.
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        auto last = std::prev(entries_.end());
        index_.emplace(key, last);
        return {last, true};
    }
    std::pair<iterator, bool> emplace(const K& key, V value) { return try_emplace(key, std::move(value)); }

    template <class M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
        // The value is forwarded twice but consumed once: try_emplace takes it only for a new key,
        // and the assignment below runs only for an existing one.
        auto [it, added] = try_emplace(key, std::forward<M>(value));
        if (!added) it->second = std::forward<M>(value);
        return {it, added};
    }

    // A missing key is added at the end with a value-initialised value, so a mere read can grow
    // the map; find and contains do not.
    V& operator[](const K& key) { return try_emplace(key).first->second; }

    // Returns the number of entries removed, 0 or 1. Iterators to other entries stay valid, and a
    // key added again later goes to the end.
    size_type erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return 0;
        entries_.erase(it->second);
        // Erased by iterator, not by key: the caller's key may be a reference into the list entry
        // that was just destroyed.
        index_.erase(it);
        return 1;
    }

    // Map equality: the same keys with equal values, whatever the order.
    friend bool operator==(const InsertionOrderedMap& a, const InsertionOrderedMap& b) {
        // Keys are unique, so with equal sizes it is enough to find each entry of a in b.
        if (a.size() != b.size()) return false;
        for (const value_type& e : a) {
            auto it = b.find(e.first);
            if (it == b.end() || !(it->second == e.second)) return false;
        }
        return true;
    }

  private:
    // Expects an empty map, since try_emplace would keep values already there. Walking the other
    // map in its order reproduces that order here.
    void CopyFrom(const InsertionOrderedMap& other) {
        for (const value_type& e : other)
            try_emplace(e.first, e.second);
    }

    std::list<value_type> entries_;
    // Holds one iterator per list entry, under a second copy of the key. Every change must update
    // both containers, or lookups would miss entries or follow dangling iterators.
    std::unordered_map<K, iterator, Hash, Eq> index_;
};

// Set counterpart of InsertionOrderedMap.
template <class T, class Hash = std::hash<T>, class Eq = std::equal_to<T>>
class InsertionOrderedSet {
  public:
    using key_type = T;
    using value_type = T;
    using size_type = std::size_t;
    using const_iterator = typename std::list<T>::const_iterator;
    // Elements are keys: iteration never hands out a mutable element.
    using iterator = const_iterator;

    InsertionOrderedSet() = default;
    // Repeated values are dropped and the first keeps its place: {3, 1, 3} iterates as 3, 1.
    InsertionOrderedSet(std::initializer_list<T> values) {
        for (const T& v : values)
            insert(v);
    }
    InsertionOrderedSet(const InsertionOrderedSet& other) { CopyFrom(other); }
    InsertionOrderedSet(InsertionOrderedSet&&) = default;
    InsertionOrderedSet& operator=(const InsertionOrderedSet& other) {
        if (this != &other) {
            clear();
            CopyFrom(other);
        }
        return *this;
    }
    InsertionOrderedSet& operator=(InsertionOrderedSet&&) = default;

    const_iterator begin() const { return values_.begin(); }
    const_iterator end() const { return values_.end(); }

    size_type size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    void clear() {
        index_.clear();
        values_.clear();
    }

    const_iterator find(const T& value) const {
        auto it = index_.find(value);
        return it == index_.end() ? values_.end() : const_iterator(it->second);
    }
    bool contains(const T& value) const { return index_.find(value) != index_.end(); }

    // The value is stored twice, in the list and as the index key. For a shared pointer both
    // copies own the same object, so it lives at least until it is erased here.
    std::pair<const_iterator, bool> insert(const T& value) {
        auto it = index_.find(value);
        if (it != index_.end()) return {const_iterator(it->second), false};
        values_.push_back(value);
        auto last = std::prev(values_.end());
        index_.emplace(value, last);
        return {const_iterator(last), true};
    }

    size_type erase(const T& value) {
        auto it = index_.find(value);
        if (it == index_.end()) return 0;
        values_.erase(it->second);
        // As in the map, the iterator is used because value may refer to the list element
        // destroyed above.
        index_.erase(it);
        return 1;
    }

    // Set equality: the same elements, whatever the order.
    friend bool operator==(const InsertionOrderedSet& a, const InsertionOrderedSet& b) {
        // Elements are unique, so after the size test a one-way check suffices: {1, 2} and {2, 3}
        // already differ at 1.
        if (a.size() != b.size()) return false;
        for (const T& v : a)
            if (!b.contains(v)) return false;
        return true;
    }

  private:
    void CopyFrom(const InsertionOrderedSet& other) {
        for (const T& v : other)
            insert(v);
    }

    std::list<T> values_;
    std::unordered_map<T, typename std::list<T>::iterator, Hash, Eq> index_;
};

}  // namespace quorvel
