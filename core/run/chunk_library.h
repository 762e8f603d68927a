// ChunkLibrary: the three pools of chunk level names a generated run is joined from (easy, medium, hard),
// kept by the play scene and read from the pool list of the game's data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"

namespace quorvel {

class ChunkLibrary : public Behaviour {
  public:
    std::vector<std::string> poolA;
    std::vector<std::string> poolB;
    std::vector<std::string> poolC;

    static constexpr std::string_view kResourcePath = "run/chunk_pools";

    // The cached library; when none is cached (or it was destroyed), the first one among the loaded
    // objects, cached. None when the scene has none.
    static Ref<ChunkLibrary> Instance();
    static void SetInstance(const Ref<ChunkLibrary>& library);

    // Fills the pools from a JSON object {"poolA": [names], "poolB": [...], "poolC": [...]}. A missing
    // or malformed pool keeps its current names and logs a warning; names that are not strings are
    // skipped with a warning. True when all three pools were read cleanly.
    bool LoadFrom(std::string_view text);
    // LoadFrom on a text resource; false (with a warning) when the resource is missing.
    bool LoadFromResources(std::string_view path = kResourcePath);

    // 0, 1, 2 for pools A, B, C.
    const std::vector<std::string>& Pool(int index) const;
};

}  // namespace quorvel
