// SortingLayer: the named layers renderers are sorted by, drawn in list order. "Default" (id 0) always
// exists. Process-wide project settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class SortingLayer {
  public:
    static constexpr int kDefaultId = 0;
    static constexpr const char* kDefaultName = "Default";

    // Replaces the list; names in draw order (first drawn first, under the others). "Default" goes first
    // when missing. A name keeps its id across calls, so renderers keep their layer. Empty or repeated
    // names are skipped with a warning.
    static void SetLayers(const std::vector<std::string>& namesInDrawOrder);
    // Back to "Default" alone.
    static void Reset();

    // -1 for a name not in the list.
    static int NameToID(std::string_view name);
    // Empty for an id not in the list.
    static std::string IDToName(int id);
    static bool IsValid(int id);
    // The layer's place in the draw order; an id not in the list sorts as "Default".
    static int GetLayerValueFromID(int id);
    static std::vector<std::string> layerNames();
};

}  // namespace quorvel
