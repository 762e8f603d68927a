// Cell effects: the label sequence per collected pickup and the label's placement and colour.
#include "fx/effects/cell_effect_spawner.h"

#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "fx/effects/cell_graphic_label.h"
#include "model/board/board_cell.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"

namespace quorvel {

void CellEffectSpawner::Subscribe(const std::shared_ptr<CellEffectSource>& source) {
    if (!source || !source_.expired()) return;
    source->PickupCollectedEvent().Add(this, &CellEffectSpawner::OnPickupCollected);
    source_ = source;
}

void CellEffectSpawner::OnPickupCollected(const std::shared_ptr<BoardCell>& cell) {
    if (cell) StartCoroutine(LabelSequence(cell));
}

Coroutine CellEffectSpawner::LabelSequence(std::shared_ptr<BoardCell> cell) {
    co_yield nullptr;
    co_yield nullptr;
    // Only the score pickups (kind 0) count aloud.
    if (!cell->pickup || cell->pickup->kind != 0) co_return;
    std::shared_ptr<CellEffectSource> source = source_.lock();
    if (!source) co_return;
    const int count = source->CollectedPickupCount();
    std::optional<Vector3> tile = source->TileWorldPosition(cell->position);
    if (!tile) co_return;
    Spawn(count, *tile);
}

Ref<CellGraphicLabel> CellEffectSpawner::Spawn(int count, Vector3 position) {
    BoardGeometry geometry;
    StarThresholds thresholds;
    if (Ref<GameConfig> config = GameConfig::Instance()) {
        geometry = config->boardGeometry;
        thresholds = config->starThresholds;
    }
    if (!labelPrefab) {
        GameLog::Error("cell effects: no label prefab; the pickup count is not shown");
        return {};
    }
    Ref<GameObject> object = Instantiate(labelPrefab);
    if (!object) return {};
    Transform& t = object->transform();
    t.SetParent(&transform(), true);
    const float w = static_cast<float>(geometry.cellWidth);
    const float h = static_cast<float>(geometry.rowHeight);
    // The tile's depth is not used: labels lie in the spawner's plane.
    t.SetLocalPosition(Vector3(position.x + w * 0.5f, position.y + h * 0.5f, 0.0f));
    t.SetLocalScale(Vector3::one());

    const bool onThreshold =
        count == thresholds.first || count == thresholds.second || count == thresholds.third;
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    const int paletteId = onThreshold ? kThresholdColour : kCountColour;
    const Color colour = catalog ? catalog->GetColor(paletteId) : Color::white();
    Ref<CellGraphicLabel> label = object->GetComponent<CellGraphicLabel>();
    if (label) {
        label->Set(count, colour);
    } else {
        GameLog::Warning("cell effects: the label prefab '" + labelPrefab->name() +
                         "' has no CellGraphicLabel");
    }
    Destroy(object, kLabelSeconds);
    return label;
}

}  // namespace quorvel
