// The type registry, paths inside a prefab, the value codecs and persistent event calls.
#include "engine/scene/prefab_types.h"

#include <algorithm>
#include <mutex>

#include "engine/log/debug.h"
#include "engine/object/transform.h"
#include "engine/render/texture2d.h"
#include "engine/ui/rect_transform.h"

namespace quorvel {

using nlohmann::json;

namespace {

// Splits "A/B/C" into its names; "" is the root itself.
std::vector<std::string_view> Segments(std::string_view path) {
    // The pieces are views into the caller's text, so that text must outlive the returned list.
    std::vector<std::string_view> out;
    // "Panel/Icon" gives "Panel" and then "Icon". A slash at the end adds nothing, since the rest
    // is empty by then, but a leading or doubled slash gives an empty name that the callers look
    // up like any other.
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        out.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return out;
}

// Fills the front of `out`, which must have room for maxCount floats. Entries past the array's
// length keep what the caller put there, which is how Vector3 and Color supply a default z and
// alpha. After a false return `out` may be partly written.
bool ReadNumbers(const json& v, std::size_t minCount, std::size_t maxCount, float* out) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        auto f = JsonReport::AsFloat(v[i]);
        if (!f) return false;
        out[i] = *f;
    }
    return true;
}

// Wraps a value that needs nothing from the copy being built: it is fixed when the file is read,
// and the resolver hands out the same value for every copy.
template <class V>
std::optional<PrefabResolver<V>> Constant(V v) {
    return PrefabResolver<V>([v](PrefabBuild&) { return v; });
}

// Gives -1 for a character that is no hex digit, so the caller has to test the sign before
// combining two digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The name a file node gives its object; none for a nested instance that keeps its own prefab's name,
// which only building shows.
std::optional<std::string> NodeName(const json& node) {
    // A child that is no object also counts as having no known name, so NodeAt treats it as a
    // possible match instead of calling the path missing.
    if (!node.is_object()) return std::nullopt;
    if (auto n = node.find("name"); n != node.end() && n->is_string()) return n->get<std::string>();
    if (node.contains("prefab")) return std::nullopt;
    return std::string("GameObject");
}

}  // namespace

namespace prefab_detail {

// The last joint is " or " and the earlier ones are commas: with three names, i = 1 adds ", " and
// i = 2 adds " or ", giving "a, b or c". An empty table reads "(none)", so the error message still
// makes sense.
std::string EnumNames(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
        out += names[i];
    }
    return out.empty() ? "(none)" : out;
}

}  // namespace prefab_detail

// --- contexts -------------------------------------------------------------------------------------

const json* PrefabCompile::NodeAt(std::string_view path, bool& missing) const {
    // There are three outcomes: a node; none with `missing` set, which is an error in the file;
    // and none without it, which means that the file alone can't tell and ObjectAt decides when a
    // copy is built.
    missing = false;
    const json* node = root;
    for (std::string_view name : Segments(path)) {
        if (!node) return nullptr;
        // Below a nested prefab's root the file does not know the objects: checked when built.
        if (node->contains("prefab")) return nullptr;
        // The search stops at the first child with the name. A child of unknown name matters only
        // when no sibling matches: with an unnamed nested instance beside "Icon", the path "Icon"
        // is found, while "Other" is left open rather than reported.
        const json* next = nullptr;
        bool unknown = false;  // a nested instance of unknown name might be the one
        if (auto children = node->find("children"); children != node->end() && children->is_array())
            for (const json& child : *children) {
                const std::optional<std::string> n = NodeName(child);
                if (!n) unknown = true;
                if (n && *n == name) {
                    next = &child;
                    break;
                }
            }
        if (!next) {
            missing = !unknown;
            return nullptr;
        }
        node = next;
    }
    return node;
}

GameObject* PrefabBuild::ObjectAt(std::string_view path, std::string_view at) {
    // Starts at the copy's root, so an empty path gives the root object itself. Each name is
    // looked up below the object found for the name before it.
    Transform* t = &root.transform();
    for (std::string_view name : Segments(path)) {
        t = t->Find(name);
        if (!t) {
            // The warning is given here, so callers just pass the empty result on and don't warn a
            // second time.
            Warn(at, "no object '" + std::string(path) + "' in the built copy");
            return nullptr;
        }
    }
    return &t->gameObject();
}

void PrefabBuild::Warn(std::string_view at, std::string_view message) const {
    Debug::LogWarning(source + ": " + std::string(at) + ": " + std::string(message));
}

std::optional<std::string> PrefabDump::PathOf(const GameObject& object) const {
    // Climbs from the object towards the top and collects names leaf first, then joins them in
    // reverse: for Icon below Panel the list is Icon, Panel and the path "Panel/Icon". The root's
    // own name is left out, so the root gives "", the same form that Segments reads back.
    std::vector<std::string_view> names;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (&t->gameObject() == &root) {
            std::string path;
            for (auto it = names.rbegin(); it != names.rend(); ++it)
                path += (path.empty() ? "" : "/") + std::string(*it);
            return path;
        }
        names.push_back(t->gameObject().name());
    }
    // The climb ran out of parents without meeting the root, so the object lies outside the dumped
    // tree.
    return std::nullopt;
}

// --- plain values ---------------------------------------------------------------------------------

std::optional<PrefabResolver<bool>> PrefabValue<bool>::Parse(const json& j, PrefabCompile& c,
                                                             const std::string& at) {
    // Takes JSON booleans alone; 0, 1 and the string "true" are reported as errors.
    if (j.is_boolean()) return Constant(j.get<bool>());
    c.report.Error(at, "must be true or false");
    return std::nullopt;
}
json PrefabValue<bool>::Write(const bool& v, PrefabDump&) {
    return v;
}

std::optional<PrefabResolver<int>> PrefabValue<int>::Parse(const json& j, PrefabCompile& c,
                                                           const std::string& at) {
    if (auto i = JsonReport::AsInt(j)) return Constant(*i);
    c.report.Error(at, "must be a whole number");
    return std::nullopt;
}
json PrefabValue<int>::Write(const int& v, PrefabDump&) {
    return v;
}

std::optional<PrefabResolver<float>> PrefabValue<float>::Parse(const json& j, PrefabCompile& c,
                                                               const std::string& at) {
    if (auto f = JsonReport::AsFloat(j)) return Constant(*f);
    c.report.Error(at, "must be a finite number");
    return std::nullopt;
}
json PrefabValue<float>::Write(const float& v, PrefabDump&) {
    return v;
}

std::optional<PrefabResolver<std::string>> PrefabValue<std::string>::Parse(const json& j, PrefabCompile& c,
                                                                           const std::string& at) {
    if (j.is_string()) return Constant(j.get<std::string>());
    c.report.Error(at, "must be a string");
    return std::nullopt;
}
json PrefabValue<std::string>::Write(const std::string& v, PrefabDump&) {
    return v;
}

std::optional<PrefabResolver<Vector2>> PrefabValue<Vector2>::Parse(const json& j, PrefabCompile& c,
                                                                   const std::string& at) {
    // Left unset because the values are read only after ReadNumbers has succeeded, and with both
    // limits at 2 that means both were filled.
    float v[2];
    if (ReadNumbers(j, 2, 2, v)) return Constant(Vector2(v[0], v[1]));
    c.report.Error(at, "must be [x, y]");
    return std::nullopt;
}
json PrefabValue<Vector2>::Write(const Vector2& v, PrefabDump&) {
    return json::array({v.x, v.y});
}

std::optional<PrefabResolver<Vector3>> PrefabValue<Vector3>::Parse(const json& j, PrefabCompile& c,
                                                                   const std::string& at) {
    // The zeros matter for the two-number form: [3, 4] becomes (3, 4, 0).
    float v[3] = {0, 0, 0};
    if (ReadNumbers(j, 2, 3, v)) return Constant(Vector3(v[0], v[1], v[2]));
    c.report.Error(at, "must be [x, y] or [x, y, z]");
    return std::nullopt;
}
json PrefabValue<Vector3>::Write(const Vector3& v, PrefabDump&) {
    return json::array({v.x, v.y, v.z});
}

std::optional<PrefabResolver<Color>> PrefabValue<Color>::Parse(const json& j, PrefabCompile& c,
                                                               const std::string& at) {
    // Alpha starts at 1, so [r, g, b] and "#RRGGBB" give an opaque colour. A string fails
    // ReadNumbers before anything is written, so these defaults still hold when the hex form is
    // tried.
    float v[4] = {0, 0, 0, 1};
    if (ReadNumbers(j, 3, 4, v)) return Constant(Color(v[0], v[1], v[2], v[3]));
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // These two lengths leave an even number of digits after the '#', so s[i + 1] below stays
        // inside the string and the index into v goes no higher than 3.
        if (s.size() == 7 || s.size() == 9) {
            bool ok = s[0] == '#';
            for (std::size_t i = 1; ok && i < s.size(); i += 2) {
                const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
                ok = hi >= 0 && lo >= 0;
                // Each pair of digits becomes one channel: in "#FF8000", i = 1 gives 255 / 255 = 1
                // for red, i = 3 gives 128 / 255, about 0.5, for green, and i = 5 gives 0 for
                // blue.
                if (ok) v[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) return Constant(Color(v[0], v[1], v[2], v[3]));
        }
    }
    c.report.Error(at, "must be [r, g, b], [r, g, b, a] (0 to 1) or \"#RRGGBB\" / \"#RRGGBBAA\"");
    return std::nullopt;
}
// Writes four numbers even for an opaque colour or one that came from a hex string; Parse takes
// that form back.
json PrefabValue<Color>::Write(const Color& v, PrefabDump&) {
    return json::array({v.r, v.g, v.b, v.a});
}

std::optional<PrefabResolver<Rect>> PrefabValue<Rect>::Parse(const json& j, PrefabCompile& c,
                                                             const std::string& at) {
    float v[4];
    if (ReadNumbers(j, 4, 4, v)) return Constant(Rect(v[0], v[1], v[2], v[3]));
    c.report.Error(at, "must be [x, y, width, height]");
    return std::nullopt;
}
json PrefabValue<Rect>::Write(const Rect& v, PrefabDump&) {
    return json::array({v.x, v.y, v.width, v.height});
}

std::optional<PrefabResolver<RectOffset>> PrefabValue<RectOffset>::Parse(const json& j, PrefabCompile& c,
                                                                         const std::string& at) {
    float v[4];
    if (ReadNumbers(j, 4, 4, v)) return Constant(RectOffset{v[0], v[1], v[2], v[3]});
    c.report.Error(at, "must be [left, right, top, bottom]");
    return std::nullopt;
}
// The order has to match the one Parse reads: left, right, top, bottom.
json PrefabValue<RectOffset>::Write(const RectOffset& v, PrefabDump&) {
    return json::array({v.left, v.right, v.top, v.bottom});
}

// --- assets by name -------------------------------------------------------------------------------

namespace {

// An asset name (or null for none); the asset itself is looked up when a copy is built, so that it may
// be registered after the file was read.
template <class T, class Lookup>
std::optional<PrefabResolver<Ref<T>>> AssetByName(const json& j, PrefabCompile& c, const std::string& at,
                                                  const char* kind, Lookup lookup) {
    // Null is a deliberate "no asset": it resolves to an empty handle without a warning, unlike a
    // name that the lookup can't find.
    if (j.is_null()) return PrefabResolver<Ref<T>>([](PrefabBuild&) { return Ref<T>(); });
    if (!j.is_string() || j.get<std::string>().empty()) {
        c.report.Error(at, std::string("must be the name of a ") + kind + " (or null)");
        return std::nullopt;
    }
    // The name and the place are copied because the resolver runs later, once for each copy built,
    // and must not depend on the JSON. `kind` is kept as a bare pointer, so callers have to pass a
    // string literal or other text that outlives the resolver.
    return PrefabResolver<Ref<T>>([name = j.get<std::string>(), at, kind, lookup](PrefabBuild& b) {
        Ref<T> found = lookup(name);
        if (!found) b.Warn(at, std::string("no ") + kind + " '" + name + "'; the field keeps its default");
        return found;
    });
}

}  // namespace

std::optional<PrefabResolver<Ref<Sprite>>> PrefabValue<Ref<Sprite>>::Parse(const json& j, PrefabCompile& c,
                                                                           const std::string& at) {
    return AssetByName<Sprite>(j, c, at, "sprite", [](const std::string& n) { return Sprites::Load(n); });
}
// An empty handle is written as null, which Parse reads back as no sprite. The text dumped for a
// set one is its texture(), not a name() as for the other assets.
json PrefabValue<Ref<Sprite>>::Write(const Ref<Sprite>& v, PrefabDump&) {
    return v ? json(v->texture()) : json();
}

std::optional<PrefabResolver<Ref<Font>>> PrefabValue<Ref<Font>>::Parse(const json& j, PrefabCompile& c,
                                                                       const std::string& at) {
    return AssetByName<Font>(j, c, at, "font", [](const std::string& n) { return Fonts::Get(n); });
}
json PrefabValue<Ref<Font>>::Write(const Ref<Font>& v, PrefabDump&) {
    return v ? json(v->name()) : json();
}

std::optional<PrefabResolver<Ref<Prefab>>> PrefabValue<Ref<Prefab>>::Parse(const json& j, PrefabCompile& c,
                                                                           const std::string& at) {
    return AssetByName<Prefab>(j, c, at, "prefab", [](const std::string& n) { return Prefabs::Get(n); });
}
json PrefabValue<Ref<Prefab>>::Write(const Ref<Prefab>& v, PrefabDump&) {
    return v ? json(v->name()) : json();
}

std::optional<PrefabResolver<Ref<RuntimeAnimatorController>>>
PrefabValue<Ref<RuntimeAnimatorController>>::Parse(const json& j, PrefabCompile& c, const std::string& at) {
    return AssetByName<RuntimeAnimatorController>(
        j, c, at, "animator controller", [](const std::string& n) { return AnimatorControllers::Load(n); });
}
json PrefabValue<Ref<RuntimeAnimatorController>>::Write(const Ref<RuntimeAnimatorController>& v,
                                                        PrefabDump&) {
    return v ? json(v->name()) : json();
}

// An owning field (an image keeps its picture) reads like the plain handle.
std::optional<PrefabResolver<Strong<Sprite>>> PrefabValue<Strong<Sprite>>::Parse(const json& j,
                                                                                 PrefabCompile& c,
                                                                                 const std::string& at) {
    // Leaves the checks and messages to the plain handle's codec, so both kinds of field accept
    // the same file values.
    auto r = PrefabValue<Ref<Sprite>>::Parse(j, c, at);
    if (!r) return std::nullopt;
    // The lookup still happens when a copy is built; the wrapper just turns its result into an
    // owning handle at that point.
    return PrefabResolver<Strong<Sprite>>(
        [r = std::move(*r)](PrefabBuild& b) { return Strong<Sprite>(r(b)); });
}
json PrefabValue<Strong<Sprite>>::Write(const Strong<Sprite>& v, PrefabDump& d) {
    return PrefabValue<Ref<Sprite>>::Write(Ref<Sprite>(v), d);
}

// A picture file of the resources by its path, read once (Textures).
std::optional<PrefabResolver<Strong<Texture>>> PrefabValue<Strong<Texture>>::Parse(const json& j,
                                                                                   PrefabCompile& c,
                                                                                   const std::string& at) {
    // AssetByName works with plain handles, so the owning one from Load is given up when the
    // lookup returns. Something else has to hold the texture until the resolver below takes
    // ownership again.
    auto r = AssetByName<Texture2D>(j, c, at, "texture", [](const std::string& n) {
        const Strong<Texture2D> texture = Textures::Load(n);  // kept by Textures
        return Ref<Texture2D>(texture);
    });
    if (!r) return std::nullopt;
    // Goes from the plain Texture2D handle to an owning one, and from there to the owning handle
    // of the base type that the field holds.
    return PrefabResolver<Strong<Texture>>(
        [r = std::move(*r)](PrefabBuild& b) { return Strong<Texture>(Strong<Texture2D>(r(b))); });
}
json PrefabValue<Strong<Texture>>::Write(const Strong<Texture>& v, PrefabDump&) {
    return v ? json(v->name()) : json();
}

std::optional<PrefabResolver<Strong<RuntimeAnimatorController>>>
PrefabValue<Strong<RuntimeAnimatorController>>::Parse(const json& j, PrefabCompile& c,
                                                      const std::string& at) {
    auto r = PrefabValue<Ref<RuntimeAnimatorController>>::Parse(j, c, at);
    if (!r) return std::nullopt;
    return PrefabResolver<Strong<RuntimeAnimatorController>>(
        [r = std::move(*r)](PrefabBuild& b) { return Strong<RuntimeAnimatorController>(r(b)); });
}
json PrefabValue<Strong<RuntimeAnimatorController>>::Write(const Strong<RuntimeAnimatorController>& v,
                                                           PrefabDump& d) {
    return PrefabValue<Ref<RuntimeAnimatorController>>::Write(Ref<RuntimeAnimatorController>(v), d);
}

// --- objects by path ------------------------------------------------------------------------------

namespace prefab_detail {

// Checks as much of a reference as the file can show. `isT` tests for the component type the field
// wants and is null when any object will do. Null and "" both come back as an empty path, so a
// caller that wants null to mean "no reference" must look at the JSON itself.
std::optional<std::string> ParsePath(const json& j, PrefabCompile& c, const std::string& at,
                                     const std::function<bool(const Component&)>* isT, const char* typeName) {
    if (j.is_null()) return std::string();
    if (!j.is_string()) {
        c.report.Error(
            at, "must be the path of an object of this prefab (\"Panel/Icon\", \"\" for the root) or null");
        return std::nullopt;
    }
    const std::string path = j.get<std::string>();
    bool missing = false;
    const json* node = c.NodeAt(path, missing);
    if (missing) {
        c.report.Error(at, "no object '" + path + "' in this prefab");
        return std::nullopt;
    }
    // There may be no node even without an error, when the path leads into a nested prefab. That
    // case, and a path to a nested prefab's own root, are left for the build, since the components
    // there are not listed in this file.
    if (node && isT && !node->contains("prefab")) {
        bool has = false;
        if (node->contains("rect") || node->contains("components")) {
            // A rect transform comes with "rect"; the others are in the node's component list.
            static const std::shared_ptr<Component> rect = std::make_shared<RectTransform>();
            // A field of a base type of RectTransform also accepts a node with "rect", because the
            // test is run on a real instance rather than on a type name.
            has = node->contains("rect") && (*isT)(*rect);
            if (auto list = node->find("components"); !has && list != node->end() && list->is_array())
                for (const json& comp : *list) {
                    const auto type = comp.is_object() ? comp.find("type") : comp.end();
                    // Malformed entries and unregistered types are passed over here. They don't
                    // count as a match, and this check reports nothing about them.
                    if (type == comp.end() || !type->is_string()) continue;
                    const PrefabComponentType* t = PrefabTypes::Find(type->get<std::string>());
                    // Base types have no prototype to test, so they can't satisfy the field. For
                    // the others the prototype stands in for the component the copy will get, and
                    // a derived type matches too.
                    if (t && t->prototype && (*isT)(*t->prototype)) has = true;
                }
        }
        if (!has) {
            c.report.Error(at, "'" + path + "' has no " + std::string(typeName) + " of the field's type");
            return std::nullopt;
        }
    }
    return path;
}

// Three results: null for no object, a path for one in the dumped tree, and the text "(outside)"
// for one elsewhere, which keeps a reference out of the tree distinct from an empty one in the
// dump.
json PathOrNull(const GameObject* object, PrefabDump& d) {
    if (!object) return json();
    if (std::optional<std::string> p = d.PathOf(*object)) return *p;
    return "(outside)";
}

}  // namespace prefab_detail

std::optional<PrefabResolver<Ref<GameObject>>> PrefabValue<Ref<GameObject>>::Parse(const json& j,
                                                                                   PrefabCompile& c,
                                                                                   const std::string& at) {
    std::optional<std::string> path = prefab_detail::ParsePath(j, c, at, nullptr, "object");
    if (!path) return std::nullopt;
    // Has to be decided from the JSON: ParsePath gave "" for null as well, and that path would
    // resolve to the root object.
    if (j.is_null()) return PrefabResolver<Ref<GameObject>>([](PrefabBuild&) { return Ref<GameObject>(); });
    return PrefabResolver<Ref<GameObject>>([p = *path, at](PrefabBuild& b) {
        GameObject* o = b.ObjectAt(p, at);
        return o ? Ref<GameObject>::FromThis(o) : Ref<GameObject>();
    });
}
json PrefabValue<Ref<GameObject>>::Write(const Ref<GameObject>& v, PrefabDump& d) {
    return prefab_detail::PathOrNull(v ? v.get() : nullptr, d);
}

std::optional<PrefabResolver<Ref<Transform>>> PrefabValue<Ref<Transform>>::Parse(const json& j,
                                                                                 PrefabCompile& c,
                                                                                 const std::string& at) {
    // No type test is passed, since any object the path reaches can give its transform.
    std::optional<std::string> path = prefab_detail::ParsePath(j, c, at, nullptr, "object");
    if (!path) return std::nullopt;
    if (j.is_null()) return PrefabResolver<Ref<Transform>>([](PrefabBuild&) { return Ref<Transform>(); });
    return PrefabResolver<Ref<Transform>>([p = *path, at](PrefabBuild& b) {
        GameObject* o = b.ObjectAt(p, at);
        return o ? Ref<Transform>::FromThis(&o->transform()) : Ref<Transform>();
    });
}
json PrefabValue<Ref<Transform>>::Write(const Ref<Transform>& v, PrefabDump& d) {
    return prefab_detail::PathOrNull(v ? &v->gameObject() : nullptr, d);
}

// --- events ---------------------------------------------------------------------------------------

namespace prefab_detail {

// Works in two stages. Here each call is checked against the registry and the file and becomes a
// maker; when a copy is built, the maker finds the target in that copy and returns the listener
// body. `argType` is the type of the event's single argument, and null for an event with none or
// with several.
std::optional<std::vector<std::function<std::function<void(const void*)>(PrefabBuild&)>>> ParseCalls(
    const json& j, PrefabCompile& c, const std::string& at, const std::type_info* argType) {
    using Maker = std::function<std::function<void(const void*)>(PrefabBuild&)>;
    if (!j.is_array()) {
        c.report.Error(at, "must be a list of calls {\"target\", \"component\", \"method\"}");
        return std::nullopt;
    }
    std::vector<Maker> calls;
    // A faulty call is noted and the loop goes on, so one pass reports the faults of the whole
    // list. The list is then refused as a whole rather than wired in part.
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string here = JsonReport::Index(at, i);
        const json& call = j[i];
        std::string component, method;
        if (!call.is_object() || !call.contains("component") || !call.contains("method")) {
            c.report.Error(here,
                           "a call needs \"component\" and \"method\" (and \"target\", the object's path)");
            ok = false;
            continue;
        }
        c.report.Read(call, "component", here, component);
        c.report.Read(call, "method", here, method);
        const PrefabComponentType* type = PrefabTypes::Find(component);
        if (!type) {
            c.report.Error(JsonReport::Member(here, "component"),
                           "'" + component + "' is not a registered type");
            ok = false;
            continue;
        }
        const PrefabMethod* m = type->FindMethod(method);
        if (!m) {
            c.report.Error(JsonReport::Member(here, "method"),
                           component + " has no method '" + method + "' to call");
            ok = false;
            continue;
        }
        // A call without "target" goes to the root object, which the empty path names.
        const json target = call.value("target", json(""));
        std::optional<std::string> path =
            ParsePath(target, c, JsonReport::Member(here, "target"), &type->is, "component");
        // A null pointer means that the file gives no argument, which lets the method fall back on
        // the event's own. An explicit JSON null counts as an argument and is parsed as one.
        const json* argument = call.contains("argument") ? &call["argument"] : nullptr;
        auto make = m->compile(argument, c, here, argType);
        // Tested after both steps have run, so a bad target and a bad argument in the same call
        // are both reported.
        if (!path || !make) {
            ok = false;
            continue;
        }
        // Holding `type` as a bare pointer works because the registry keeps each entry at one
        // address, even when its name is registered again.
        calls.push_back([p = *path, here, type,
                         make = std::move(*make)](PrefabBuild& b) -> std::function<void(const void*)> {
            GameObject* object = b.ObjectAt(p, here);
            if (!object) return {};
            // The first component that is of the type, or derives from it, receives the call;
            // later ones on the same object are ignored.
            for (const auto& comp : object->components())
                if (type->is(*comp)) {
                    // The argument is resolved once for this copy, so a path in it refers to this
                    // copy's objects and each raise of the event passes the same value.
                    PrefabCall run = make(b);
                    // Weak: an event must not keep its listener's object alive.
                    std::weak_ptr<Component> weak = comp;
                    return [weak, run](const void* argument) {
                        // The lock keeps the component in memory during the call. IsDestroyed is
                        // tested as well because a destroyed component can still be held by
                        // someone else.
                        std::shared_ptr<Component> target = weak.lock();
                        if (target && !target->IsDestroyed()) run(*target, argument);
                    };
                }
            b.Warn(here, "'" + p + "' has no " + type->name);
            // An empty function tells the event field's setter to add no listener for this call;
            // the other calls are still wired.
            return {};
        });
    }
    if (!ok) return std::nullopt;
    return calls;
}

}  // namespace prefab_detail

// --- the registry ---------------------------------------------------------------------------------

namespace {

// The registry's shared state. The functions that read or change it through Table() take the mutex
// first.
struct TypeTable {
    // Recursive because EnsureEngineTypes holds it while the engine's types are registered, and
    // Add and FindBases lock it again on the same thread.
    std::recursive_mutex mutex;
    // Entries are held by pointer, and `order`, the `bases` lists and the event makers keep plain
    // pointers to them, so an entry must not be removed or moved. std::less<> allows lookup by
    // string_view without building a string.
    std::map<std::string, std::unique_ptr<PrefabComponentType>, std::less<>> types;
    std::vector<PrefabComponentType*> order;  // registration order
    std::map<std::string, std::string, std::less<>> aliases;
    bool engineTypes = false;
};

// Built on first use, so a type may be registered from a static initialiser in another source file
// whatever order those run in.
TypeTable& Table() {
    static TypeTable table;
    return table;
}

void EnsureEngineTypes() {
    TypeTable& t = Table();
    std::lock_guard lock(t.mutex);
    if (t.engineTypes) return;
    // Set before the call, so that a lookup made during the registration returns at the check
    // above instead of starting it again.
    t.engineTypes = true;
    RegisterEnginePrefabTypes();
}

}  // namespace

// The type's own fields come first and so hide a base's field of the same name. One level of bases
// is enough because FindBases lists indirect bases too. Among the bases the first in the list
// wins, and that order comes from registration, not from how closely they are related.
const PrefabField* PrefabComponentType::FindField(std::string_view field) const {
    for (const PrefabField& f : fields)
        if (f.name == field) return &f;
    for (const PrefabComponentType* b : bases)
        for (const PrefabField& f : b->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const PrefabMethod* PrefabComponentType::FindMethod(std::string_view method) const {
    for (const PrefabMethod& m : methods)
        if (m.name == method) return &m;
    for (const PrefabComponentType* b : bases)
        for (const PrefabMethod& m : b->methods)
            if (m.name == method) return &m;
    return nullptr;
}

// Bases come first, then the type's own fields. A name that the type shares with a base is listed
// twice.
std::vector<std::string> PrefabComponentType::FieldNames() const {
    std::vector<std::string> names;
    for (const PrefabComponentType* b : bases)
        for (const PrefabField& f : b->fields)
            names.push_back(f.name);
    for (const PrefabField& f : fields)
        names.push_back(f.name);
    return names;
}

// Registering a name again clears the entry in place, so pointers to it stay valid and it keeps
// its position in `order`. Unlike the lookups, this does not bring in the engine's types first, so
// a type added under an engine name before the first lookup would be replaced by the engine's own.
PrefabComponentType& PrefabTypes::Add(const std::string& name) {
    TypeTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto& slot = t.types[name];
    if (!slot) {
        slot = std::make_unique<PrefabComponentType>();
        t.order.push_back(slot.get());
    }
    *slot = PrefabComponentType{};
    slot->name = name;
    return *slot;
}

// Needs `is` and, for a type files can add, `prototype` to be set already, so the Register
// functions call it after filling those in. It links in both directions, so a base may be
// registered before or after its subtypes.
void PrefabTypes::FindBases(PrefabComponentType& type) {
    TypeTable& t = Table();
    std::lock_guard lock(t.mutex);
    for (PrefabComponentType* other : t.order) {
        // A type passes its own test, so without this it would become its own base.
        if (other == &type) continue;
        // Its bases among the types registered before it, and it as a base of those registered before.
        if (type.prototype && other->is(*type.prototype) &&
            std::find(type.bases.begin(), type.bases.end(), other) == type.bases.end())
            type.bases.push_back(other);
        // The same test the other way round. The search of the list keeps a type that is
        // registered again from being added twice.
        if (other->prototype && type.is(*other->prototype) &&
            std::find(other->bases.begin(), other->bases.end(), &type) == other->bases.end())
            other->bases.push_back(&type);
    }
}

const PrefabComponentType* PrefabTypes::Find(std::string_view name) {
    EnsureEngineTypes();
    TypeTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.types.find(name);
    // A registered name wins over an alias of the same spelling. An alias is followed one step, to
    // a type name and not to another alias, and gives null when that name isn't registered.
    if (it == t.types.end()) {
        auto alias = t.aliases.find(name);
        if (alias != t.aliases.end()) it = t.types.find(alias->second);
    }
    return it == t.types.end() ? nullptr : it->second.get();
}

void PrefabTypes::Alias(const std::string& alias, const std::string& name) {
    TypeTable& t = Table();
    std::lock_guard lock(t.mutex);
    // The name isn't checked here, since Find resolves it at each lookup; the type may therefore
    // be registered after its alias. Giving the same alias again replaces the old target.
    t.aliases[alias] = name;
}

const PrefabComponentType* PrefabTypes::TypeOf(const Component& component) {
    EnsureEngineTypes();
    TypeTable& t = Table();
    std::lock_guard lock(t.mutex);
    // Taken through the reference, typeid gives the component's real class, not Component.
    const std::type_index exact(typeid(component));
    const PrefabComponentType* best = nullptr;
    for (const PrefabComponentType* type : t.order) {
        // Base types are passed over, so a component whose class matches nothing but a base yields
        // null.
        if (!type->prototype) continue;
        if (type->type == exact) return type;
        // For a class that isn't registered itself, the number of bases serves as a measure of
        // depth: if it derives from B and B from A, A has no bases and B has one, so B is chosen.
        // On a tie the type registered earlier stays.
        if (type->is(component) && (!best || type->bases.size() > best->bases.size())) best = type;
    }
    return best;
}

std::vector<std::string> PrefabTypes::Names() {
    EnsureEngineTypes();
    TypeTable& t = Table();
    std::lock_guard lock(t.mutex);
    // Lists what a file may add, in registration order: base types have no `add` and are left out,
    // and aliases don't appear.
    std::vector<std::string> names;
    for (const PrefabComponentType* type : t.order)
        if (type->add) names.push_back(type->name);
    return names;
}

}  // namespace quorvel
