// Generic deep copier for plain data classes that list their fields, and the clone interface it
// relies on for copies deeper than one level.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace quorvel {

// The clone interface: one operation returning an independent copy of the object.
class Cloneable {
  public:
    virtual ~Cloneable() = default;
    virtual std::shared_ptr<Cloneable> CopyRaw() const = 0;
};

// A copyable class lists its public instance fields in declared order:
//   static constexpr auto CopyFields() { return std::make_tuple(&Cell::value, &Cell::pickup); }
template <class T>
concept CopyDescribed = requires {
    T::CopyFields();
};

namespace ReflectionCopierHelpers {

template <class V>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

template <class V>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

template <class V>
struct IsStdArray : std::false_type {};
template <class U, std::size_t N>
struct IsStdArray<std::array<U, N>> : std::true_type {};

// Text is a value here, not a collection of characters. Concepts, so that the later tests are
// only checked on types that passed the earlier ones.
template <class V>
concept IsCollection = !std::is_same_v<V, std::string> && requires(const V& v) {
    typename V::value_type;
    v.begin();
    v.end();
    v.size();
};

template <class V>
concept IsArray = IsStdArray<V>::value;

// Indexed and growable at the end.
template <class V>
concept IsList = IsCollection<V> && !IsArray<V> && requires(V & v) {
    v.push_back(std::declval<const typename V::value_type&>());
    v[0];
};

template <class V>
concept IsMap = IsCollection<V> && requires {
    typename V::mapped_type;
};

// Whether the object a value refers to implements the clone interface (decided at run time, so
// a base pointer to a cloneable object counts).
template <class V>
bool IsCloneable(const V& value) {
    if constexpr (IsSharedPtr<V>::value) {
        using U = typename V::element_type;
        if constexpr (std::is_polymorphic_v<U>)
            return dynamic_cast<const Cloneable*>(value.get()) != nullptr;
        else
            return false;
    } else {
        return false;
    }
}

// The value's clone when it refers to a cloneable object, otherwise the value itself. A clone of
// the wrong type clears ok.
template <class V>
V CloneIfCloneable(const V& value, bool& ok) {
    if constexpr (IsSharedPtr<V>::value) {
        using U = typename V::element_type;
        if (!IsCloneable(value)) return value;
        if constexpr (std::is_polymorphic_v<U>) {
            std::shared_ptr<Cloneable> raw = dynamic_cast<const Cloneable*>(value.get())->CopyRaw();
            auto typed = std::dynamic_pointer_cast<U>(raw);
            if (!typed) ok = false;
            return typed;
        } else {
            return value;
        }
    } else if constexpr (IsOptional<V>::value) {
        if (!value) return value;
        return V(CloneIfCloneable(*value, ok));
    } else {
        return value;
    }
}

// A new, empty list of the field's list type.
template <class V>
V NewList() {
    return V();
}

// A new, empty collection of the field's other (non-list) collection type.
template <class V>
V NewOtherCollection() {
    return V();
}

template <class V, class E>
void AddTo(V& collection, E&& element) {
    if constexpr (requires { collection.push_back(std::forward<E>(element)); })
        collection.push_back(std::forward<E>(element));
    else
        collection.insert(std::forward<E>(element));
}

template <class V>
bool CopyField(const V& from, V& to) {
    bool ok = true;
    if constexpr (IsSharedPtr<V>::value || IsOptional<V>::value) {
        // An absent value is skipped: the result keeps what its constructor put there.
        if (!from) return true;
        to = CloneIfCloneable(from, ok);
    } else if constexpr (IsArray<V>) {
        // Arrays are copied shallowly: a new array with the same elements.
        to = from;
    } else if constexpr (IsList<V>) {
        V list = NewList<V>();
        for (const auto& element : from)
            list.push_back(CloneIfCloneable(element, ok));
        to = std::move(list);
    } else if constexpr (IsMap<V>) {
        // Keys are values; the entries' values are cloned when cloneable.
        V map = NewOtherCollection<V>();
        for (const auto& [key, value] : from)
            map.emplace(key, CloneIfCloneable(value, ok));
        to = std::move(map);
    } else if constexpr (IsCollection<V>) {
        V collection = NewOtherCollection<V>();
        for (const auto& element : from)
            AddTo(collection, CloneIfCloneable(element, ok));
        to = std::move(collection);
    } else {
        to = from;
    }
    return ok;
}

}  // namespace ReflectionCopierHelpers

class ReflectionCopier {
  public:
    // A new T built by its parameterless constructor, each listed field copied by the rules above.
    // Null when a nested clone did not yield an object of the field's type.
    template <class T>
    requires CopyDescribed<T> && std::is_default_constructible_v<T>
    static std::shared_ptr<T> Copy(const T& source) {
        auto result = std::make_shared<T>();
        bool ok = true;
        std::apply(
            [&](auto... fields) {
                ((ok = ReflectionCopierHelpers::CopyField(source.*fields, (*result).*fields) && ok), ...);
            },
            T::CopyFields());
        if (!ok) return nullptr;
        return result;
    }
};

}  // namespace quorvel
