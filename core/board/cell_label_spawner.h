// CellLabelSpawner: shows a short-lived text label over a board cell (the tap judge's hit and miss).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/scene/prefab.h"
#include "model/board/grid_point.h"

namespace quorvel {

class CellLabelSpawner : public Behaviour {
  public:
    // Label prefabs: an object with a TextLabel on it or below it.
    Ref<Prefab> hitPrefab;
    Ref<Prefab> missPrefab;
    std::string hitText = "Perfect!";
    std::string missText = "Miss";

    static constexpr std::string_view kHitTextKey = "play.label.hit";
    static constexpr std::string_view kMissTextKey = "play.label.miss";
    static constexpr float kLabelSeconds = 2.5f;

    // The localized text of a key, or none. Set by the localisation layer; until then the texts above
    // stay as they are.
    using TextLookup = std::function<std::optional<std::string>(std::string_view key)>;
    static void SetTextLookup(TextLookup lookup);

    // The cached spawner; when none is cached (or it was destroyed), the first one among the loaded
    // objects, active or not.
    static Ref<CellLabelSpawner> Instance();
    static void SetInstance(const Ref<CellLabelSpawner>& spawner);

    // hitText and missText from the localisation by their keys; a key it lacks keeps its text.
    void LoadTexts();

    // A label over the cell, a child of this spawner, gone 2.5 s later. Returns the label's object, or
    // none (with a logged error) when the prefab is missing.
    Ref<GameObject> Spawn(GridPoint cell, bool hit);

  protected:
    void Start() override { LoadTexts(); }
};

}  // namespace quorvel
