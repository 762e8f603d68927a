// CellLabelSpawner: the cached instance, the localized texts and the placement of a label.
#include "core/board/cell_label_spawner.h"

#include <cstdint>

#include "engine/core/world.h"
#include "engine/ui/text_label.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

Ref<CellLabelSpawner>& Cache() {
    // Built on the first call, so SetInstance and Instance can be used at any time, even before
    // main.
    static Ref<CellLabelSpawner> cache;
    return cache;
}

CellLabelSpawner::TextLookup& Lookup() {
    static CellLabelSpawner::TextLookup lookup;
    return lookup;
}

}  // namespace

void CellLabelSpawner::SetTextLookup(TextLookup lookup) {
    Lookup() = std::move(lookup);
}

Ref<CellLabelSpawner> CellLabelSpawner::Instance() {
    Ref<CellLabelSpawner>& cache = Cache();
    if (!cache) {
        // Drops a stale reference first, so that without a current world the caller gets an empty
        // one. A search that finds nothing is not remembered: the next call searches again.
        cache.Reset();
        if (World::HasCurrent()) cache = World::Current().FindObjectOfType<CellLabelSpawner>(true);
    }
    return cache;
}

void CellLabelSpawner::SetInstance(const Ref<CellLabelSpawner>& spawner) {
    Cache() = spawner;
}

void CellLabelSpawner::LoadTexts() {
    const TextLookup& lookup = Lookup();
    // Without a lookup the texts set on the component stay. Start calls this once, so a lookup
    // installed later takes effect only when LoadTexts is called again.
    if (!lookup) return;
    if (std::optional<std::string> text = lookup(kHitTextKey)) hitText = std::move(*text);
    if (std::optional<std::string> text = lookup(kMissTextKey)) missText = std::move(*text);
}

Ref<GameObject> CellLabelSpawner::Spawn(GridPoint cell, bool hit) {
    // Starts with the default sizes, which remain in use when there is no configuration.
    BoardGeometry geometry;
    if (Ref<GameConfig> config = GameConfig::Instance()) {
        geometry = config->boardGeometry;
    } else {
        GameLog::Warning("CellLabelSpawner: no game configuration; the label uses the default cell size");
    }
    const int w = geometry.cellWidth;
    const int h = geometry.rowHeight;

    const Ref<Prefab>& prefab = hit ? hitPrefab : missPrefab;
    if (!prefab) {
        GameLog::Error(std::string("CellLabelSpawner: the ") + (hit ? "hit" : "miss") +
                       " label prefab is missing");
        return {};
    }
    Ref<GameObject> label = Instantiate(prefab);
    if (!label) return {};
    if (Ref<TextLabel> text = label->GetComponentInChildren<TextLabel>(true)) {
        text->SetText(hit ? hitText : missText);
    } else {
        GameLog::Warning("CellLabelSpawner: label prefab '" + prefab->name() + "' has no text element");
    }

    Transform& t = label->transform();
    // The parent comes first: the local position and scale set below are relative to it and
    // replace whatever re-parenting left in the transform.
    t.SetParent(&transform(), true);
    // Products in 64 bits: a far column must not overflow before the conversion to float.
    const float x = static_cast<float>(static_cast<std::int64_t>(cell.x) * w) + static_cast<float>(w) * 0.5f;
    // Only x gets the half-cell shift, so the label is centred across the column but sits at the
    // row's base line. With cells 100 wide and rows 50 high, cell (3, 2) gives (350, 100).
    const float y = static_cast<float>(static_cast<std::int64_t>(cell.y) * h);
    t.SetLocalPosition(Vector3(x, y, 0.0f));
    t.SetLocalScale(Vector3::one());
    // Destruction is only scheduled here, so the caller still receives a live label, but must not
    // count on it after kLabelSeconds.
    Destroy(label, kLabelSeconds);
    return label;
}

}  // namespace quorvel
