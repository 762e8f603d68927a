// The component types a prefab file may name, each with its fields: a small reflection table per type
// (field name -> how to read it from JSON and set it, and how to read it back for a dump), plus the
// records (plain structs) and enums those fields hold. Engine types are registered on first use; other
// layers register theirs (PrefabTypes::Register) before their prefab files are loaded.
//
//   PrefabTypes::Register<Image>("Image")
//       .Field("color", &Graphic::color, &Graphic::SetColor)
//       .Field("sprite", &Image::sprite, &Image::SetSprite);
//   PrefabTypes::Register<ScreenBase>("ScreenBase").Field("soundRepeatCount", &ScreenBase::soundRepeatCount)
//       .Method("CloseScreen", &ScreenBase::CloseScreen);       // for persistent event calls
//   PrefabEnums::Register<ImageType>({{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}});
//
// Field values in a file: numbers, strings, [x, y] vectors, [r, g, b, a] colours, enum names, assets by
// name (sprites, fonts, prefabs, animator controllers), objects and components of the same prefab by
// path from its root ("Panel/Icon", "" for the root), lists of these, records as objects, and events as
// lists of calls [{"target": "Panel", "component": "ScreenBase", "method": "ShowScreen", "argument": ...}].
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/runtime_animator_controller.h"
#include "engine/io/json_report.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/object/event.h"
#include "engine/object/game_object.h"
#include "engine/render/rect.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/prefab.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"

namespace quorvel {

class PrefabBuild;

// While a file is checked: where its faults go, and which objects it has (for paths).
class PrefabCompile {
  public:
    PrefabCompile(JsonReport& report, const nlohmann::json* root) : report(report), root(root) {}
    JsonReport& report;
    const nlohmann::json* root;  // the file's root node, for checking paths
    // The node a path names; none for a path that leaves the file's own nodes (into a nested prefab),
    // which is then checked when built. Sets `missing` when the path names nothing.
    const nlohmann::json* NodeAt(std::string_view path, bool& missing) const;
};

// While a copy is built: the copy's root (paths start there) and where warnings go.
class PrefabBuild {
  public:
    PrefabBuild(GameObject& root, std::string source) : root(root), source(std::move(source)) {}
    GameObject& root;
    std::string source;
    // The object at the path from the root; none (with a warning naming the place) when there is none.
    GameObject* ObjectAt(std::string_view path, std::string_view at);
    void Warn(std::string_view at, std::string_view message) const;
};

// While a tree is dumped: paths are made from this root.
class PrefabDump {
  public:
    explicit PrefabDump(const GameObject& root) : root(root) {}
    const GameObject& root;
    // The path of an object below the root; none for one outside it.
    std::optional<std::string> PathOf(const GameObject& object) const;
};

template <class V>
using PrefabResolver = std::function<V(PrefabBuild&)>;

// --- enums and records ----------------------------------------------------------------------------

class PrefabEnums {
  public:
    template <class E>
    static void Register(std::vector<std::pair<std::string, E>> names) {
        Table<E>() = std::move(names);
    }
    template <class E>
    static std::vector<std::pair<std::string, E>>& Table() {
        static std::vector<std::pair<std::string, E>> names;
        return names;
    }
};

template <class R>
struct PrefabRecordField {
    std::string name;
    std::function<std::optional<std::function<void(R&, PrefabBuild&)>>(const nlohmann::json&, PrefabCompile&,
                                                                       const std::string&)>
        compile;
    std::function<nlohmann::json(const R&, PrefabDump&)> dump;
};

template <class R>
class PrefabRecord {
  public:
    static std::vector<PrefabRecordField<R>>& Fields() {
        static std::vector<PrefabRecordField<R>> fields;
        return fields;
    }
    template <class V>
    PrefabRecord& Field(std::string name, V R::*member);
};

class PrefabRecords {
  public:
    template <class R>
    static PrefabRecord<R> Register() {
        PrefabRecord<R>::Fields().clear();
        return {};
    }
};

// --- value codecs ---------------------------------------------------------------------------------

namespace prefab_detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using type = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using type = T;
};

// "a, b or c".
std::string EnumNames(const std::vector<std::string>& names);

}  // namespace prefab_detail

// Reads a value of type V from JSON (checking it) into a resolver that gives the value when a copy is
// built; and writes a value back as JSON for a dump.
template <class V, class = void>
struct PrefabValue {
    // Enums by name and registered records as objects.
    static std::optional<PrefabResolver<V>> Parse(const nlohmann::json& j, PrefabCompile& c,
                                                  const std::string& at) {
        if constexpr (std::is_enum_v<V>) {
            const auto& table = PrefabEnums::Table<V>();
            if (j.is_string())
                for (const auto& [name, value] : table)
                    if (name == j.get<std::string>()) {
                        const V v = value;
                        return PrefabResolver<V>([v](PrefabBuild&) { return v; });
                    }
            std::vector<std::string> names;
            for (const auto& [name, value] : table)
                names.push_back(name);
            c.report.Error(at, "must be one of " + prefab_detail::EnumNames(names));
            return std::nullopt;
        } else {
            if (!j.is_object()) {
                c.report.Error(at, "must be an object");
                return std::nullopt;
            }
            std::vector<std::function<void(V&, PrefabBuild&)>> setters;
            bool ok = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                const auto& fields = PrefabRecord<V>::Fields();
                auto f = std::find_if(fields.begin(), fields.end(),
                                      [&](const auto& x) { return x.name == it.key(); });
                if (f == fields.end()) {
                    std::vector<std::string> names;
                    for (const auto& x : fields)
                        names.push_back(x.name);
                    c.report.Error(JsonReport::Member(at, it.key()),
                                   "no such field (fields: " + prefab_detail::EnumNames(names) + ")");
                    ok = false;
                    continue;
                }
                auto set = f->compile(it.value(), c, JsonReport::Member(at, it.key()));
                if (!set) {
                    ok = false;
                    continue;
                }
                setters.push_back(std::move(*set));
            }
            if (!ok) return std::nullopt;
            return PrefabResolver<V>([setters = std::move(setters)](PrefabBuild& b) {
                V v{};
                for (const auto& s : setters)
                    s(v, b);
                return v;
            });
        }
    }
    static nlohmann::json Write(const V& v, PrefabDump& d) {
        if constexpr (std::is_enum_v<V>) {
            for (const auto& [name, value] : PrefabEnums::Table<V>())
                if (value == v) return name;
            return static_cast<int>(v);
        } else {
            nlohmann::json out = nlohmann::json::object();
            for (const auto& f : PrefabRecord<V>::Fields())
                out[f.name] = f.dump(v, d);
            return out;
        }
    }
};

#define QUORVEL_PREFAB_VALUE(Type)                                                                  \
    template <>                                                                                     \
    struct PrefabValue<Type> {                                                                      \
        static std::optional<PrefabResolver<Type>> Parse(const nlohmann::json& j, PrefabCompile& c, \
                                                         const std::string& at);                    \
        static nlohmann::json Write(const Type& v, PrefabDump& d);                                  \
    }

QUORVEL_PREFAB_VALUE(bool);
QUORVEL_PREFAB_VALUE(int);
QUORVEL_PREFAB_VALUE(float);
QUORVEL_PREFAB_VALUE(std::string);
QUORVEL_PREFAB_VALUE(Vector2);
QUORVEL_PREFAB_VALUE(Vector3);
QUORVEL_PREFAB_VALUE(Color);
QUORVEL_PREFAB_VALUE(Rect);
QUORVEL_PREFAB_VALUE(RectOffset);
QUORVEL_PREFAB_VALUE(Ref<Sprite>);
QUORVEL_PREFAB_VALUE(Ref<Font>);
QUORVEL_PREFAB_VALUE(Ref<Prefab>);
QUORVEL_PREFAB_VALUE(Ref<RuntimeAnimatorController>);
QUORVEL_PREFAB_VALUE(Strong<Sprite>);
QUORVEL_PREFAB_VALUE(Strong<Texture>);
QUORVEL_PREFAB_VALUE(Strong<RuntimeAnimatorController>);
QUORVEL_PREFAB_VALUE(Ref<GameObject>);
QUORVEL_PREFAB_VALUE(Ref<Transform>);
#undef QUORVEL_PREFAB_VALUE

namespace prefab_detail {
// The path of a reference field, checked against the file's nodes; none after an error.
std::optional<std::string> ParsePath(const nlohmann::json& j, PrefabCompile& c, const std::string& at,
                                     const std::function<bool(const Component&)>* isT, const char* typeName);
nlohmann::json PathOrNull(const GameObject* object, PrefabDump& d);
}  // namespace prefab_detail

// A component of the same prefab by the path of its object: the object's first component of that type.
template <class C>
struct PrefabValue<Ref<C>,
                   std::enable_if_t<std::is_base_of_v<Component, C> && !std::is_same_v<C, Transform>>> {
    static std::optional<PrefabResolver<Ref<C>>> Parse(const nlohmann::json& j, PrefabCompile& c,
                                                       const std::string& at) {
        static const std::function<bool(const Component&)> isC = [](const Component& x) {
            return dynamic_cast<const C*>(&x) != nullptr;
        };
        std::optional<std::string> path = prefab_detail::ParsePath(j, c, at, &isC, "component");
        if (!path) return std::nullopt;
        if (path->empty() && j.is_null())
            return PrefabResolver<Ref<C>>([](PrefabBuild&) { return Ref<C>(); });
        return PrefabResolver<Ref<C>>([p = *path, at](PrefabBuild& b) {
            GameObject* object = b.ObjectAt(p, at);
            if (!object) return Ref<C>();
            Ref<C> found = object->GetComponent<C>();
            if (!found) b.Warn(at, "'" + p + "' has no component of the field's type");
            return found;
        });
    }
    static nlohmann::json Write(const Ref<C>& v, PrefabDump& d) {
        return prefab_detail::PathOrNull(v ? &v->gameObject() : nullptr, d);
    }
};

template <class V>
struct PrefabValue<std::vector<V>> {
    static std::optional<PrefabResolver<std::vector<V>>> Parse(const nlohmann::json& j, PrefabCompile& c,
                                                               const std::string& at) {
        if (!j.is_array()) {
            c.report.Error(at, "must be a list");
            return std::nullopt;
        }
        std::vector<PrefabResolver<V>> items;
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            auto r = PrefabValue<V>::Parse(j[i], c, JsonReport::Index(at, i));
            if (r)
                items.push_back(std::move(*r));
            else
                ok = false;
        }
        if (!ok) return std::nullopt;
        return PrefabResolver<std::vector<V>>([items = std::move(items)](PrefabBuild& b) {
            std::vector<V> out;
            out.reserve(items.size());
            for (const auto& r : items)
                out.push_back(r(b));
            return out;
        });
    }
    static nlohmann::json Write(const std::vector<V>& v, PrefabDump& d) {
        nlohmann::json out = nlohmann::json::array();
        for (const V& x : v)
            out.push_back(PrefabValue<V>::Write(x, d));
        return out;
    }
};

template <class R>
template <class V>
PrefabRecord<R>& PrefabRecord<R>::Field(std::string name, V R::*member) {
    PrefabRecordField<R> f;
    f.name = name;
    f.compile = [member](const nlohmann::json& j, PrefabCompile& c,
                         const std::string& at) -> std::optional<std::function<void(R&, PrefabBuild&)>> {
        auto r = PrefabValue<V>::Parse(j, c, at);
        if (!r) return std::nullopt;
        return [member, r = std::move(*r)](R& record, PrefabBuild& b) { record.*member = r(b); };
    };
    f.dump = [member](const R& record, PrefabDump& d) { return PrefabValue<V>::Write(record.*member, d); };
    Fields().push_back(std::move(f));
    return *this;
}

// --- component types ------------------------------------------------------------------------------

// A field of a component type: read from JSON into a setter to run on a copy, and read back.
struct PrefabField {
    std::string name;
    std::function<std::optional<std::function<void(Component&, PrefabBuild&)>>(
        const nlohmann::json&, PrefabCompile&, const std::string&)>
        compile;
    // None for fields that are not dumped (events).
    std::function<nlohmann::json(const Component&, PrefabDump&)> dump;
};

// A call an event makes: on the target component, with the event's argument when it has one.
using PrefabCall = std::function<void(Component& target, const void* eventArgument)>;

// A method an event in a file may call: with no argument, a fixed one read like a field, or the event's
// own argument when the file gives none and the method takes one of the event's type.
struct PrefabMethod {
    std::string name;
    // Checks the argument; gives what makes the call for a copy (resolving the argument there).
    std::function<std::optional<std::function<PrefabCall(PrefabBuild&)>>(
        const nlohmann::json* argument, PrefabCompile&, const std::string& at,
        const std::type_info* eventArgType)>
        compile;
};

struct PrefabComponentType {
    std::string name;
    // None for a base type, which files cannot add.
    std::function<Ref<Component>(GameObject&)> add;
    std::function<bool(const Component&)> is;
    // A lone instance (in no world) to test what a type is; none for a base type.
    std::shared_ptr<Component> prototype;
    // The exact type, for dumps (a derived type registered too dumps under its own name).
    std::type_index type = typeid(void);
    std::vector<PrefabField> fields;
    std::vector<PrefabMethod> methods;
    // The types it derives from, registered earlier: their fields and methods count too.
    std::vector<const PrefabComponentType*> bases;

    const PrefabField* FindField(std::string_view field) const;
    const PrefabMethod* FindMethod(std::string_view method) const;
    std::vector<std::string> FieldNames() const;
};

namespace prefab_detail {
template <class S>
struct SetterArg;
template <class B, class A>
struct SetterArg<void (B::*)(A)> {
    using type = std::decay_t<A>;
};
template <class E>
struct IsEvent : std::false_type {};
template <class... A>
struct IsEvent<Event<A...>> : std::true_type {};
template <class E>
struct EventArg {
    using type = void;
};
template <class A>
struct EventArg<Event<A>> {
    using type = std::decay_t<A>;
};

// The persistent calls of an event field, checked; each gives, for a copy, a listener body.
std::optional<std::vector<std::function<std::function<void(const void*)>(PrefabBuild&)>>> ParseCalls(
    const nlohmann::json& j, PrefabCompile& c, const std::string& at, const std::type_info* argType);

// Adds the calls as listeners of the event.
template <class... A>
void Wire(Event<A...>& event, const std::vector<std::function<void(const void*)>>& calls) {
    for (const auto& call : calls) {
        if constexpr (sizeof...(A) == 0)
            event.Add([call] { call(nullptr); });
        else
            event.Add([call](A... a) {
                const auto first = std::get<0>(std::forward_as_tuple(a...));
                call(&first);
            });
    }
}
}  // namespace prefab_detail

template <class T>
class PrefabTypeBuilder {
  public:
    explicit PrefabTypeBuilder(PrefabComponentType& type) : type_(type) {}

    // A field through a getter and a setter (members of T or of a base of T).
    template <class G, class S>
    PrefabTypeBuilder& Field(std::string name, G getter, S setter) {
        using V = typename prefab_detail::SetterArg<S>::type;
        PrefabField f;
        f.name = std::move(name);
        f.compile =
            [setter](const nlohmann::json& j, PrefabCompile& c,
                     const std::string& at) -> std::optional<std::function<void(Component&, PrefabBuild&)>> {
            auto r = PrefabValue<V>::Parse(j, c, at);
            if (!r) return std::nullopt;
            return [setter, r = std::move(*r)](Component& component, PrefabBuild& b) {
                (static_cast<T&>(component).*setter)(r(b));
            };
        };
        f.dump = [getter](const Component& component, PrefabDump& d) {
            return PrefabValue<V>::Write((static_cast<const T&>(component).*getter)(), d);
        };
        type_.fields.push_back(std::move(f));
        return *this;
    }

    // A public data member; an Event member takes persistent calls.
    template <class V, class B>
    PrefabTypeBuilder& Field(std::string name, V B::*member) {
        PrefabField f;
        f.name = std::move(name);
        if constexpr (prefab_detail::IsEvent<V>::value) {
            f.compile = [member](const nlohmann::json& j, PrefabCompile& c, const std::string& at)
                -> std::optional<std::function<void(Component&, PrefabBuild&)>> {
                using Arg = typename prefab_detail::EventArg<V>::type;
                const std::type_info* argType = nullptr;
                if constexpr (!std::is_void_v<Arg>) argType = &typeid(Arg);
                auto calls = prefab_detail::ParseCalls(j, c, at, argType);
                if (!calls) return std::nullopt;
                return [member, calls = std::move(*calls)](Component& component, PrefabBuild& b) {
                    std::vector<std::function<void(const void*)>> bodies;
                    for (const auto& make : calls)
                        if (auto body = make(b)) bodies.push_back(std::move(body));
                    prefab_detail::Wire(static_cast<T&>(component).*member, bodies);
                };
            };
        } else {
            f.compile = [member](const nlohmann::json& j, PrefabCompile& c, const std::string& at)
                -> std::optional<std::function<void(Component&, PrefabBuild&)>> {
                auto r = PrefabValue<V>::Parse(j, c, at);
                if (!r) return std::nullopt;
                return [member, r = std::move(*r)](Component& component, PrefabBuild& b) {
                    static_cast<T&>(component).*member = r(b);
                };
            };
            f.dump = [member](const Component& component, PrefabDump& d) {
                return PrefabValue<V>::Write(static_cast<const T&>(component).*member, d);
            };
        }
        type_.fields.push_back(std::move(f));
        return *this;
    }

    // A method that persistent event calls may name.
    template <class B>
    PrefabTypeBuilder& Method(std::string name, void (B::*method)()) {
        PrefabMethod m;
        m.name = std::move(name);
        m.compile = [method](
                        const nlohmann::json* argument, PrefabCompile& c, const std::string& at,
                        const std::type_info*) -> std::optional<std::function<PrefabCall(PrefabBuild&)>> {
            if (argument) {
                c.report.Error(JsonReport::Member(at, "argument"), "this method takes no argument");
                return std::nullopt;
            }
            return [method](PrefabBuild&) -> PrefabCall {
                return [method](Component& target, const void*) { (static_cast<T&>(target).*method)(); };
            };
        };
        type_.methods.push_back(std::move(m));
        return *this;
    }
    template <class B, class A>
    PrefabTypeBuilder& Method(std::string name, void (B::*method)(A)) {
        using V = std::decay_t<A>;
        PrefabMethod m;
        m.name = std::move(name);
        m.compile =
            [method](
                const nlohmann::json* argument, PrefabCompile& c, const std::string& at,
                const std::type_info* eventArg) -> std::optional<std::function<PrefabCall(PrefabBuild&)>> {
            if (!argument) {
                if (eventArg && *eventArg == typeid(V))
                    return [method](PrefabBuild&) -> PrefabCall {
                        return [method](Component& target, const void* value) {
                            (static_cast<T&>(target).*method)(*static_cast<const V*>(value));
                        };
                    };
                c.report.Error(at, "this method needs an \"argument\"");
                return std::nullopt;
            }
            auto r = PrefabValue<V>::Parse(*argument, c, JsonReport::Member(at, "argument"));
            if (!r) return std::nullopt;
            return [method, r = std::move(*r)](PrefabBuild& b) -> PrefabCall {
                V value = r(b);
                return [method, value](Component& target, const void*) {
                    (static_cast<T&>(target).*method)(value);
                };
            };
        };
        type_.methods.push_back(std::move(m));
        return *this;
    }

  private:
    PrefabComponentType& type_;
};

class PrefabTypes {
  public:
    // Replaces a type registered before under the name. Fields of registered base types count too. T is
    // constructed once outside any world (a prototype that tells what the type is), so its constructor
    // must not need one.
    template <class T>
    static PrefabTypeBuilder<T> Register(std::string name) {
        PrefabComponentType& type = Add(name);
        type.add = [](GameObject& object) -> Ref<Component> {
            return Ref<Component>(object.AddComponent<T>());
        };
        type.is = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        type.prototype = std::make_shared<T>();
        type.type = typeid(T);
        FindBases(type);
        return PrefabTypeBuilder<T>(type);
    }
    // A base whose fields and methods its registered subtypes share; files cannot add it.
    template <class T>
    static PrefabTypeBuilder<T> RegisterBase(std::string name) {
        PrefabComponentType& type = Add(name);
        type.is = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        type.type = typeid(T);
        FindBases(type);
        return PrefabTypeBuilder<T>(type);
    }
    // A second name for a registered type (one class known by two names); files may use either.
    static void Alias(const std::string& alias, const std::string& name);
    // None for a name nobody registered. The engine's own types are there from the first call.
    static const PrefabComponentType* Find(std::string_view name);
    // The registered type of a component, the most derived one; none for an unregistered type.
    static const PrefabComponentType* TypeOf(const Component& component);
    static std::vector<std::string> Names();

  private:
    static PrefabComponentType& Add(const std::string& name);
    static void FindBases(PrefabComponentType& type);
};

// Registers the engine's component types (UI, animator, camera) and enums; called by PrefabTypes.
void RegisterEnginePrefabTypes();

}  // namespace quorvel
