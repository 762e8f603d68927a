// Prefab files: checking a file into a compiled tree, building copies of it, and dumping live trees.
#include "engine/scene/prefab_file.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/io/resources.h"
#include "engine/log/debug.h"
#include "engine/scene/prefab_types.h"
#include "engine/ui/rect_transform.h"

namespace quorvel {

using nlohmann::json;

namespace {

using FieldSetter = std::function<void(Component&, PrefabBuild&)>;

// One checked component entry. The JSON values have already been turned into setters, so building
// a copy only runs them. `type` is borrowed from PrefabTypes, not owned.
struct CompiledComponent {
    const PrefabComponentType* type = nullptr;
    bool enabled = true;
    // In the order the type lists its fields, whatever the file's order (a slider's range before its value).
    std::vector<std::pair<int, FieldSetter>> fields;
};

// One checked "set" entry. `path` is looked up from the instance's root at build time, and `at` is
// the entry's place in the file for warnings. Only the type and fields of `component` are used,
// not `enabled`.
struct CompiledOverride {
    std::string path;
    std::string at;
    CompiledComponent component;
};

// One object of the file after checking. An empty optional means the file did not give a usable
// value, and Document::Node then makes no call for it, so an instance of another prefab keeps what
// that prefab set.
struct CompiledNode {
    std::string at;
    std::optional<std::string> name;
    std::optional<std::string> prefab;
    std::optional<bool> active;
    std::optional<int> layer;
    std::optional<Vector2> anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    std::optional<Vector3> position, rotation, scale;
    std::vector<CompiledComponent> components;
    std::vector<CompiledNode> children;
    std::vector<CompiledOverride> overrides;
};

// --- checking -------------------------------------------------------------------------------------

constexpr const char* kNodeKeys[] = {"name",  "active",     "layer",    "rect",   "position", "rotation",
                                     "scale", "components", "children", "prefab", "set"};
// A name added here also needs its own branch in Compiler::Rect, whose last branch takes every
// name not matched before it.
constexpr const char* kRectKeys[] = {"anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition"};

template <std::size_t N>
std::string Keys(const char* const (&keys)[N]) {
    std::vector<std::string> names(std::begin(keys), std::end(keys));
    return prefab_detail::EnumNames(names);
}

// Compares the text of the key, not pointers, against a fixed list.
template <std::size_t N>
bool Known(const std::string& key, const char* const (&keys)[N]) {
    return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; });
}

// Turns the file's JSON into a CompiledNode tree in one walk. Faults go to the shared report and
// the walk carries on, so one load can list many of them. The tree may therefore be partial, and
// the caller must consult the report before using it. The report and the JSON root must outlive
// the Compiler.
class Compiler {
  public:
    Compiler(JsonReport& report, const json& root) : c_(report, &root), r_(report) {}

    // Checks one object and, by recursion, its children. `at` is its JSON pointer, such as
    // "/children/1", which each nested call extends.
    CompiledNode Node(const json& node, const std::string& at) {
        CompiledNode out;
        // The whole document's pointer is the empty string, which would read as a gap in a build
        // warning, so "/" is stored instead. Errors reported here still use `at` itself.
        out.at = at.empty() ? "/" : at;
        if (!node.is_object()) {
            r_.Error(at, "an object must be a JSON object");
            return out;
        }
        // An unknown member is an error, so a misspelt "childen" refuses the file instead of
        // quietly losing a subtree.
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!Known(it.key(), kNodeKeys))
                r_.Error(JsonReport::Member(at, it.key()),
                         "not a member of an object (members: " + Keys(kNodeKeys) + ")");
        if (node.contains("name")) out.name = String(node, "name", at);
        if (node.contains("prefab")) {
            out.prefab = String(node, "prefab", at);
            // Tested only when the read succeeded; an empty name is a different fault from a value
            // of the wrong kind.
            if (out.prefab && out.prefab->empty())
                r_.Error(JsonReport::Member(at, "prefab"), "must name a prefab");
        }
        if (node.contains("active")) {
            bool v = true;
            // The value is kept only after a successful read, so the default in `v` never passes
            // for something the file said.
            if (r_.Read(node, "active", at, v)) out.active = v;
        }
        if (node.contains("layer")) {
            int v = 0;
            if (r_.Read(node, "layer", at, v)) out.layer = v;
        }
        Vector3Member(node, "position", at, out.position);
        Vector3Member(node, "rotation", at, out.rotation);
        Vector3Member(node, "scale", at, out.scale);
        if (auto rect = node.find("rect"); rect != node.end())
            Rect(*rect, JsonReport::Member(at, "rect"), out);
        if (auto list = node.find("components"); list != node.end()) {
            const std::string here = JsonReport::Member(at, "components");
            if (!list->is_array())
                r_.Error(here, "must be a list of components");
            else
                for (std::size_t i = 0; i < list->size(); ++i)
                    if (auto comp = Component((*list)[i], JsonReport::Index(here, i)))
                        out.components.push_back(std::move(*comp));
        }
        if (auto list = node.find("children"); list != node.end()) {
            const std::string here = JsonReport::Member(at, "children");
            if (!list->is_array())
                r_.Error(here, "must be a list of objects");
            else
                for (std::size_t i = 0; i < list->size(); ++i)
                    out.children.push_back(Node((*list)[i], JsonReport::Index(here, i)));
        }
        // Depends on out.prefab, so this has to stay after the "prefab" member is read.
        if (auto list = node.find("set"); list != node.end()) {
            const std::string here = JsonReport::Member(at, "set");
            if (!out.prefab)
                r_.Error(here, "only an instance of another prefab (\"prefab\") has fields to set");
            else if (!list->is_array())
                r_.Error(here, "must be a list of {\"path\", \"type\", \"fields\"}");
            else
                for (std::size_t i = 0; i < list->size(); ++i)
                    Override((*list)[i], JsonReport::Index(here, i), out);
        }
        return out;
    }

  private:
    // Empty when the read fails. Node asks whether the key exists before calling.
    std::optional<std::string> String(const json& node, const char* key, const std::string& at) {
        std::string v;
        if (!r_.Read(node, key, at, v)) return std::nullopt;
        return v;
    }

    // [x, y] or [x, y, z] numbers into v; false (and an error) otherwise.
    bool Numbers(const json& j, std::size_t minCount, std::size_t maxCount, float* v, const std::string& at,
                 const char* shape) {
        // `v` needs room for maxCount floats. It may be partly filled when a later element is not
        // a number, so callers use it only when the result is true.
        bool ok = j.is_array() && j.size() >= minCount && j.size() <= maxCount;
        for (std::size_t i = 0; ok && i < j.size(); ++i) {
            auto f = JsonReport::AsFloat(j[i]);
            ok = f.has_value();
            if (ok) v[i] = *f;
        }
        if (!ok) r_.Error(at, std::string("must be ") + shape);
        return ok;
    }

    // An absent key leaves `out` empty without an error. Two numbers leave the third at 0: a
    // position of [4, 5] becomes (4, 5, 0).
    void Vector3Member(const json& node, const char* key, const std::string& at,
                       std::optional<Vector3>& out) {
        auto it = node.find(key);
        if (it == node.end()) return;
        float v[3] = {0, 0, 0};
        if (Numbers(*it, 2, 3, v, JsonReport::Member(at, key), "[x, y] or [x, y, z]"))
            out = Vector3(v[0], v[1], v[2]);
    }

    void Rect(const json& rect, const std::string& at, CompiledNode& out) {
        if (!rect.is_object()) {
            r_.Error(at, "must be an object with " + Keys(kRectKeys));
            return;
        }
        // Each member is judged alone, so a bad pivot does not keep a bad sizeDelta from being
        // reported.
        for (auto it = rect.begin(); it != rect.end(); ++it) {
            const std::string here = JsonReport::Member(at, it.key());
            if (!Known(it.key(), kRectKeys)) {
                r_.Error(here, "not a member of a rect (members: " + Keys(kRectKeys) + ")");
                continue;
            }
            // Left unset on purpose of being filled by Numbers; the failing case continues before
            // any read of it.
            float v[2];
            if (!Numbers(it.value(), 2, 2, v, here, "[x, y]")) continue;
            const Vector2 value(v[0], v[1]);
            // Picks which optional receives the value. The final branch can only mean
            // anchoredPosition, since Known has turned away other names.
            const std::string& k = it.key();
            (k == "anchorMin"   ? out.anchorMin
             : k == "anchorMax" ? out.anchorMax
             : k == "pivot"     ? out.pivot
             : k == "sizeDelta" ? out.sizeDelta
                                : out.anchoredPosition) = value;
        }
    }

    // The component's fields; the members besides the fields are named in `reserved`.
    bool Fields(const json& object, const std::string& at, CompiledComponent& out,
                std::initializer_list<const char*> reserved) {
        // Turns false at the first bad field while the loop continues, so the remaining fields are
        // still checked.
        bool ok = true;
        for (auto it = object.begin(); it != object.end(); ++it) {
            // A component keeps "type" and "enabled" beside its fields, so they are passed over
            // here. Override passes an empty list because its fields sit in an object of their
            // own.
            if (std::any_of(reserved.begin(), reserved.end(), [&](const char* r) { return it.key() == r; }))
                continue;
            const std::string here = JsonReport::Member(at, it.key());
            const PrefabField* field = out.type->FindField(it.key());
            if (!field) {
                r_.Error(here, out.type->name + " has no field '" + it.key() +
                                   "' (fields: " + prefab_detail::EnumNames(out.type->FieldNames()) + ")");
                ok = false;
                continue;
            }
            // The value is interpreted once, here; the setter it yields is kept and run again for
            // every copy.
            auto set = field->compile(it.value(), c_, here);
            if (!set) {
                ok = false;
                continue;
            }
            // The field's position in the type's own list becomes its sort key.
            const std::vector<std::string> names = out.type->FieldNames();
            const int order =
                static_cast<int>(std::find(names.begin(), names.end(), it.key()) - names.begin());
            out.fields.emplace_back(order, std::move(*set));
        }
        // JSON members are visited by key, not by need. If a type lists size then colour, the walk
        // yields colour (1) and size (0), and the sort puts size first.
        std::stable_sort(out.fields.begin(), out.fields.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return ok;
    }

    // Finds the registered type that an entry names, or reports an error and returns null.
    // `mustAdd` is true for a component, which has to be created, and false for an override, which
    // only has to match an existing one and so may name a base type.
    const PrefabComponentType* TypeNamed(const json& object, const std::string& at, bool mustAdd) {
        std::string name;
        // The object test comes first because the member lookups after it need an object.
        if (!object.is_object() || !object.contains("type") || !r_.Read(object, "type", at, name) ||
            name.empty()) {
            r_.Error(at, "a component needs its \"type\"");
            return nullptr;
        }
        const PrefabComponentType* type = PrefabTypes::Find(name);
        if (!type) {
            r_.Error(JsonReport::Member(at, "type"),
                     "'" + name + "' is not a registered component type (types: " +
                         prefab_detail::EnumNames(PrefabTypes::Names()) + ")");
            return nullptr;
        }
        // A type without an `add` function cannot be created by Document::Node, which calls it
        // unconditionally.
        if (mustAdd && !type->add) {
            r_.Error(JsonReport::Member(at, "type"), "'" + name + "' is a base type; name one of its kinds");
            return nullptr;
        }
        return type;
    }

    // Gives a component only when its type and all its fields passed; otherwise the caller drops
    // it and the report holds the reason.
    std::optional<CompiledComponent> Component(const json& object, const std::string& at) {
        CompiledComponent out;
        out.type = TypeNamed(object, at, true);
        if (!out.type) return std::nullopt;
        // Without the member, `enabled` stays true.
        if (object.contains("enabled")) r_.Read(object, "enabled", at, out.enabled);
        if (!Fields(object, at, out, {"type", "enabled"})) return std::nullopt;
        return out;
    }

    // Adds an entry to the node's overrides only when its type and fields passed. The path is not
    // compared with the nested prefab here; Document::Build looks it up in the finished instance.
    void Override(const json& entry, const std::string& at, CompiledNode& node) {
        CompiledOverride out;
        out.at = at;
        if (!entry.is_object()) {
            r_.Error(at, "must be {\"path\", \"type\", \"fields\"}");
            return;
        }
        r_.Read(entry, "path", at, out.path);
        out.component.type = TypeNamed(entry, at, false);
        if (!out.component.type) return;
        const auto fields = entry.find("fields");
        if (fields == entry.end() || !fields->is_object()) {
            r_.Error(JsonReport::Member(at, "fields"), "must be an object of field values");
            return;
        }
        if (Fields(*fields, JsonReport::Member(at, "fields"), out.component, {}))
            node.overrides.push_back(std::move(out));
    }

    // Handed to every field's compile function, so they share one report and one document root.
    PrefabCompile c_;
    JsonReport& r_;
};

// --- building -------------------------------------------------------------------------------------

// Prefab files being built, innermost last: a file that contains itself is refused.
thread_local std::vector<const void*> g_building;

// A component that has been added but whose fields are still unset. `compiled` points into the
// Document's own tree, which stays unchanged during the build.
struct Pending {
    Ref<Component> component;
    const CompiledComponent* compiled;
};

// A checked file, ready to build any number of copies. Build is const and the tree is never
// altered, so pointers into it hold for a whole build. The prefab's builder keeps the Document
// alive.
class Document {
  public:
    Document(CompiledNode root, std::string name, std::string source)
        : root_(std::move(root)), name_(std::move(name)), source_(std::move(source)) {}

    // Works in three passes: create all objects and components, set the file's own fields, then
    // apply overrides. A nested prefab finishes its own Build during the first pass, so overrides
    // come after its values: a button's label gets the button file's text first, then the "OK" set
    // by the dialog.
    Ref<GameObject> Build() const {
        // If a holds b and b holds a, the list is [a, b] when a is reached again; finding it there
        // ends the recursion.
        if (std::find(g_building.begin(), g_building.end(), this) != g_building.end()) {
            Debug::LogError(source_ + ": the prefab contains itself; the inner copy is left empty");
            // Returns an object, not none, so the caller does not also warn of a missing prefab.
            return GameObject::Create(name_);
        }
        g_building.push_back(this);
        std::vector<Pending> pending;
        // Plain pointers, used only within this call.
        std::vector<std::pair<const CompiledOverride*, GameObject*>> overrides;
        Ref<GameObject> root = Node(root_, nullptr, pending, overrides, true);
        PrefabBuild build(*root, source_);
        // Fields last: paths may name any object of the copy.
        for (const Pending& p : pending)
            if (p.component)
                for (const auto& [order, set] : p.compiled->fields)
                    set(*p.component, build);
        // An instance's overrides name objects from the instance's own root.
        for (const auto& [o, instance] : overrides) {
            // A second context rooted at the instance lets two buttons in one dialog each have an
            // override for "Label" without meeting the other's.
            PrefabBuild local(*instance, source_);
            GameObject* target = local.ObjectAt(o->path, o->at);
            if (!target) continue;
            Ref<Component> component;
            // The first match in component order wins. `is` decides the match, so an override
            // naming a base type can reach a component of a derived kind.
            for (const auto& c : target->components())
                if (o->component.type->is(*c)) {
                    component = Ref<Component>(c);
                    break;
                }
            if (!component) {
                local.Warn(o->at, "'" + o->path + "' has no " + o->component.type->name + " to set");
                continue;
            }
            for (const auto& [order, set] : o->component.fields)
                set(*component, local);
        }
        // Removed only after the overrides have run. Nested builds have already removed their own
        // entries, so the last one is this document.
        g_building.pop_back();
        return root;
    }

  private:
    // Creates one object and its subtree, but only records field setters and overrides in the two
    // lists for Build to run. `parent` is null for the root.
    Ref<GameObject> Node(const CompiledNode& n, GameObject* parent, std::vector<Pending>& pending,
                         std::vector<std::pair<const CompiledOverride*, GameObject*>>& overrides,
                         bool isRoot) const {
        Ref<GameObject> object;
        if (n.prefab) {
            // Looked up anew for each copy, so a prefab registered or cleared since the file was
            // read is taken into account.
            Ref<Prefab> inner = Prefabs::Get(*n.prefab);
            if (inner) object = inner->Build();
            if (!object) {
                Debug::LogWarning(source_ + ": " + n.at + ": no prefab '" + *n.prefab +
                                  "'; an empty object stands in");
                object = GameObject::Create(n.name.value_or(*n.prefab));
            }
        } else {
            object = GameObject::Create(n.name.value_or(isRoot ? name_ : std::string("GameObject")));
        }
        // Needed for an instance, whose root otherwise keeps the name from its own prefab.
        if (n.name) object->SetName(*n.name);
        // Attached before the placement below, whose values are local to the parent.
        if (parent) object->transform().SetParent(&parent->transform(), false);
        if (n.layer) object->SetLayer(*n.layer);
        Transform& t = object->transform();
        if (n.position) t.SetLocalPosition(*n.position);
        if (n.rotation) t.SetLocalEulerAngles(*n.rotation);
        if (n.scale) t.SetLocalScale(*n.scale);
        // Any single rect member is enough to require a rect transform. An instance's existing one
        // is reused, and members the file leaves out keep its values. This follows the position
        // above, so anchoredPosition is applied after it.
        if (n.anchorMin || n.anchorMax || n.pivot || n.sizeDelta || n.anchoredPosition) {
            RectTransform* r = RectTransform::Of(*object);
            if (!r) r = object->AddComponent<RectTransform>().get();
            if (n.anchorMin) r->SetAnchorMin(*n.anchorMin);
            if (n.anchorMax) r->SetAnchorMax(*n.anchorMax);
            if (n.pivot) r->SetPivot(*n.pivot);
            if (n.sizeDelta) r->SetSizeDelta(*n.sizeDelta);
            if (n.anchoredPosition) r->SetAnchoredPosition(*n.anchoredPosition);
        }
        for (const CompiledComponent& c : n.components) {
            // The setters wait in `pending` because a field may refer to an object that has not
            // been created yet.
            Ref<Component> component = c.type->add(*object);
            if (!c.enabled)
                if (auto* b = dynamic_cast<Behaviour*>(component.get())) b->SetEnabled(false);
            pending.push_back({component, &c});
        }
        for (const CompiledNode& child : n.children)
            Node(child, object.get(), pending, overrides, false);
        // Paired with the instance's root, from which Build resolves the path.
        for (const CompiledOverride& o : n.overrides)
            overrides.emplace_back(&o, object.get());
        // Comes after the subtree is complete. An absent member and true both leave the active
        // state as it was built.
        if (n.active && !*n.active) object->SetActive(false);
        return object;
    }

    CompiledNode root_;
    std::string name_;
    std::string source_;
};

// Last part of a prefab name: "ui/dialog" gives "dialog", and a name without a slash is returned
// whole. It names the root object when the file does not.
std::string BaseName(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

// Shared by all threads, so the map is touched only with the mutex held. The mutex is recursive so
// that a thread already inside Load can enter again, and std::less<> lets a string_view be looked
// up without making a string.
struct FileCache {
    std::recursive_mutex mutex;
    // The cache owns the prefabs read from files; none: the file was refused.
    std::map<std::string, Strong<Prefab>, std::less<>> prefabs;
};

FileCache& Cache() {
    static FileCache cache;
    return cache;
}

// --- dumping --------------------------------------------------------------------------------------

json DumpNode(const GameObject& object, PrefabDump& d) {
    json node = json::object();
    node["name"] = object.name();
    // Values equal to a new object's defaults are left out, which keeps dumps short; the name is
    // always written.
    if (!object.activeSelf()) node["active"] = false;
    if (object.layer() != 0) node["layer"] = object.layer();
    const Transform& t = object.transform();
    if (const RectTransform* r = RectTransform::Of(object)) {
        node["rect"] = {{"anchorMin", {r->anchorMin().x, r->anchorMin().y}},
                        {"anchorMax", {r->anchorMax().x, r->anchorMax().y}},
                        {"pivot", {r->pivot().x, r->pivot().y}},
                        {"sizeDelta", {r->sizeDelta().x, r->sizeDelta().y}},
                        {"anchoredPosition", {r->anchoredPosition().x, r->anchoredPosition().y}}};
        // With a rect, x and y are already covered by anchoredPosition, so only depth is left to
        // record.
        if (t.localPosition().z != 0.0f) node["position"] = {0.0f, 0.0f, t.localPosition().z};
    } else if (t.localPosition() != Vector3::zero()) {
        node["position"] = PrefabValue<Vector3>::Write(t.localPosition(), d);
    }
    if (t.localEulerAngles() != Vector3::zero())
        node["rotation"] = PrefabValue<Vector3>::Write(t.localEulerAngles(), d);
    if (t.localScale() != Vector3::one()) node["scale"] = PrefabValue<Vector3>::Write(t.localScale(), d);
    json components = json::array();
    for (const auto& c : object.components()) {
        // Their values were written above as the node's placement, so they are not repeated as
        // components.
        if (dynamic_cast<const Transform*>(c.get()) || dynamic_cast<const RectTransform*>(c.get())) continue;
        const PrefabComponentType* type = PrefabTypes::TypeOf(*c);
        json comp = json::object();
        // An unregistered component has no known fields, but it still gets an entry so that the
        // dump shows it is there.
        comp["type"] = type ? type->name : std::string("(unregistered)");
        if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->enabled()) comp["enabled"] = false;
        if (type) {
            // Writes one type's own fields, skipping those without a dump function. Bases go
            // first, so if a derived type reuses a field name, its value replaces the base's.
            auto dumpFields = [&](const PrefabComponentType& from) {
                for (const PrefabField& f : from.fields)
                    if (f.dump) comp[f.name] = f.dump(*c, d);
            };
            for (const PrefabComponentType* base : type->bases)
                dumpFields(*base);
            dumpFields(*type);
        }
        components.push_back(std::move(comp));
    }
    if (!components.empty()) node["components"] = std::move(components);
    json children = json::array();
    // Follows the transform's child order, the order in which Document::Node attaches children.
    for (const Transform* child : t.children())
        children.push_back(DumpNode(child->gameObject(), d));
    if (!children.empty()) node["children"] = std::move(children);
    return node;
}

}  // namespace

// Runs text through JSON parsing, checking and the error report, then wraps the tree in a Prefab.
// The prefab keeps the full name, while the root object falls back to the last part of it.
Strong<Prefab> PrefabFiles::Parse(std::string_view text, const std::string& name, const std::string& source) {
    JsonReport report("Prefab " + source);
    std::optional<json> doc = report.Parse(text);
    std::optional<CompiledNode> root;
    if (doc) root = Compiler(report, *doc).Node(*doc, "");
    // Guards the use of *root below, which is empty when the text was not JSON and may be partial
    // after a fault.
    if (!report.LogErrors()) return {};
    auto document = std::make_shared<const Document>(std::move(*root), BaseName(name), "Prefab " + source);
    // Copies of the builder share one Document through the pointer. Build recognises a file inside
    // itself by that address, so each copy must not get its own.
    return Strong<Prefab>(std::make_shared<Prefab>(name, [document] { return document->Build(); }));
}

Ref<Prefab> PrefabFiles::Load(std::string_view name) {
    FileCache& cache = Cache();
    // Held through reading and checking, so two threads asking for the same name do not both parse
    // the file.
    std::lock_guard lock(cache.mutex);
    // A stored empty entry is a hit too: it returns none without reading the file again.
    if (auto it = cache.prefabs.find(name); it != cache.prefabs.end()) return it->second;
    // No file is no fault here: callers that need the prefab say so.
    if (!Resources::IsSafeRelativePath(name)) return {};
    // The loader gets "prefabs/ui/dialog" for "ui/dialog"; the ".json" ending is added below only
    // for the name shown in errors.
    const std::string path = "prefabs/" + std::string(name);
    std::optional<std::string> text;
    try {
        text = Resources::LoadText(path);
    } catch (const InvalidCastError&) {
        text.reset();
    }
    // A missing file is not cached, unlike a refused one, so a later call looks for it again.
    if (!text) return {};
    // A refusal is kept too: the file is not read and reported again on every lookup.
    return cache.prefabs.emplace(std::string(name), Parse(*text, std::string(name), path + ".json"))
        .first->second;
}

json PrefabFiles::Dump(const GameObject& root) {
    // One context, tied to the root, is passed through the whole recursion and to every field's
    // dump function.
    PrefabDump d(root);
    return DumpNode(root, d);
}

// Also drops the record of refused files, so the next Load reads and checks them afresh.
void PrefabFiles::Clear() {
    FileCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    cache.prefabs.clear();
}

}  // namespace quorvel
