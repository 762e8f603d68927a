// Prefab files: a tree of objects as JSON under assets/prefabs/ (read once, checked whole, then built
// as often as it is instantiated). Prefabs::Get finds them by name ("ui/dialog" is
// assets/prefabs/ui/dialog.json) when no prefab of that name was registered in code.
//
//   { "name": "Dialog",
//     "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
//     "components": [{"type": "Image", "sprite": "ui/panel", "imageType": "Sliced"}],
//     "children": [
//       {"prefab": "ui/button", "name": "Ok", "rect": {"anchoredPosition": [0, -120]},
//        "set": [{"path": "Label", "type": "TextLabel", "fields": {"text": "OK"}}]} ] }
//
// A node: "name", "active", "layer", "rect" (anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
// any of them gives the object a rect transform), "position", "rotation" (Euler degrees), "scale",
// "components" (each {"type", "enabled", fields...}), "children", and for an instance of another
// prefab "prefab" with "set" overrides of fields below it. A file with any fault is refused whole, with
// an error per fault naming the file and its place (a JSON pointer); Prefabs::Get then returns none and
// the caller keeps what it had.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/prefab.h"

namespace quorvel {

class PrefabFiles {
  public:
    // The prefab of assets/prefabs/<name>.json, read and checked on the first call and kept; none for a
    // missing file, and none with an error per fault for a broken one.
    static Ref<Prefab> Load(std::string_view name);
    // A prefab from JSON text; `source` names it in errors. The caller owns it (Load's cache owns those
    // it reads).
    static Strong<Prefab> Parse(std::string_view text, const std::string& name, const std::string& source);
    // The tree as prefab JSON: every object with its rect transform (or its transform's placement), its
    // registered components with their fields (events are not read back), and its children. Two trees
    // built alike dump alike.
    static nlohmann::json Dump(const GameObject& root);
    // Forgets the files read (Prefabs::Clear does too).
    static void Clear();
};

}  // namespace quorvel
