// The run percentage, the parallax backdrop, the run-mode visibility and the two decorations.
#include "ui/play/play_widgets.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/board_view/board_setup.h"
#include "core/board_view/tile_view.h"
#include "core/camera/camera_fitter.h"
#include "core/director/game_director.h"
#include "engine/log/debug.h"
#include "engine/math/mathf.h"
#include "engine/random/random.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text_label.h"
#include "model/config/game_config.h"
#include "platform/localisation/language_manager.h"
#include "save/effects_preset/effects_preset_setting.h"
#include "ui/widgets/small_components.h"

namespace quorvel {

namespace {

// The preset in force, or none outside a scene with the setting.
std::shared_ptr<EffectsPreset> CurrentPreset() {
    Ref<EffectsPresetSetting> setting = EffectsPresetSetting::Instance();
    return setting ? setting->Current() : nullptr;
}

BoardGeometry Geometry() {
    Ref<GameConfig> config = GameConfig::Instance();
    // Without a config a default geometry stands in, so callers need no null test.
    return config ? config->boardGeometry : BoardGeometry{};
}

}  // namespace

// --- run percentage --------------------------------------------------------------------------------

void RunProgressLabel::Start() {
    director_ = GameDirector::Instance();
    // The label is not touched until a level loads, when the mode is known.
    if (director_) director_->LevelLoaded.Add(this, &RunProgressLabel::Setup);
}

// Runs at each level load and turns the label on or off for the mode, so one label serves both run
// and level play.
void RunProgressLabel::Setup() {
    if (!director_) director_ = GameDirector::Instance();
    const bool run = director_ && director_->IsRunMode();
    if (label) label->gameObject().SetActive(run);
    if (!run) return;
    if (Ref<BoardSetup> board = director_->boardSetup) {
        // Removing before adding leaves a single subscription however many levels load; otherwise
        // one lit tile would be handled several times.
        board->TileLit.Remove(this, &RunProgressLabel::HandleProgress);
        board->TileLit.Add(this, &RunProgressLabel::HandleProgress);
        if (std::shared_ptr<BoardGrid> grid = board->Grid()) totalColumns = grid->Width();
    }
    director_->PlayFinished.Remove(this, &RunProgressLabel::HandleFinished);
    director_->PlayFinished.Add(this, &RunProgressLabel::HandleFinished);
    // The 101 texts for 0 to 100 are formatted once, so a lit tile needs only a lookup.
    if (texts_.empty()) {
        const std::string pattern = LanguageManager::Instance().GetTextValue(kPercentKey);
        texts_.reserve(101);
        for (int i = 0; i <= 100; ++i) texts_.push_back(FormatText(pattern, {std::to_string(i)}));
    }
    // -1 stands for no percentage on show, so the 0 below is written even if 0 was the last value.
    shown_ = -1;
    ShowPercent(0);
}

void RunProgressLabel::HandleProgress(const Ref<TileView>& tile) {
    if (tile && tile->cell) ShowPercent(tile->cell->position.x);
}

void RunProgressLabel::HandleFinished(bool won) {
    // A lost run keeps its last percentage on the label.
    if (!won || !label) return;
    label->SetText(LanguageManager::Instance().GetTextValue(kCompleteKey));
    shown_ = -1;
}

// n is a column: 12 of 40 columns gives 30. A result equal to the one shown, as for a second tile
// in the same column, leaves the label alone.
void RunProgressLabel::ShowPercent(int n) {
    // A board without columns would divide by zero: it has made no progress.
    const int percent =
        totalColumns > 0 ? Mathf::RoundToInt(static_cast<float>(n) / static_cast<float>(totalColumns) * 100.0f) : 0;
    if (!label || percent == shown_) return;
    shown_ = percent;
    if (percent >= 0 && percent < static_cast<int>(texts_.size())) {
        label->SetText(texts_[static_cast<std::size_t>(percent)]);
    } else {
        // A column beyond totalColumns gives more than 100, which has no prepared text and is
        // formatted here.
        label->SetText(
            FormatText(LanguageManager::Instance().GetTextValue(kPercentKey), {std::to_string(percent)}));
    }
}

// --- parallax background ---------------------------------------------------------------------------

LayerPlacement ParallaxBackground::Place(float fx, float fy, float speed, float size, float divisor, float width,
                                         float height, float heightRange) {
    LayerPlacement p;
    // With speed 1 and divisor 2, x 1500 gives 0.75 and x 2500 gives 1.25, which wraps to 0.25.
    p.offset.x = Mathf::Repeat(fx / 1000.0f * speed / divisor, 1.0f);
    // A zero range would divide by zero: the layer keeps its lowest offset.
    const float t = heightRange != 0.0f ? Mathf::InverseLerp(0.0f, heightRange, fy) : 0.0f;
    // The lower edge climbs from 0 to 1 - size, so the upper edge stops at the texture's top. Size
    // 0.6 at half the range gives 0.2, showing 0.2 to 0.8.
    p.offset.y = Mathf::Lerp(0.0f, 1.0f - size, t);
    // The view's aspect ratio sets how many texture widths fit: a 16 by 9 view with size 0.6 and
    // divisor 2 shows about 0.53. The divisor is thus the texture's width over its height at which
    // nothing is stretched.
    p.scale.x = height > 0.0f ? width / height * size / divisor : 0.0f;
    p.scale.y = size;
    return p;
}

void ParallaxBackground::Start() {
    if (Ref<GameDirector> director = GameDirector::Instance()) follower = director->cameraFitter;
    playCamera_ = follower ? follower->camera : Ref<Camera>();
    material = Material::Create("Parallax");
    material->SetTexture(kLayerA, textureA);
    material->SetTexture(kLayerB, textureB);
    const BoardGeometry geometry = Geometry();
    // The climb is one band less than the sections: 3 sections of 20 rows, each 0.5 high, give 20.
    heightRange = static_cast<float>(geometry.bandHeight * (sectionCount - 1) * geometry.rowHeight);
    gameObject().SetLayer(kLayer);
    // The far layer first: meshes draw in the order they woke.
    BuildLayer(0, kLayerA, textureA);
    BuildLayer(1, kLayerB, textureB);
    if (playCamera_) {
        // Where the play camera is (this object hangs in front of it), seeing only the backdrop.
        Ref<GameObject> view = GameObject::Create("Backdrop Camera");
        view->transform().SetParent(&transform(), false);
        view->transform().SetPosition(playCamera_->transform().position());
        camera_ = view->AddComponent<Camera>();
        // A lower depth draws the backdrop before the play camera.
        camera_->SetDepth(playCamera_->depth() - 1.0f);
        camera_->SetCullingMask(1 << kLayer);
        camera_->SetOrthographicSize(playCamera_->orthographicSize());
        camera_->SetBackgroundColor(playCamera_->backgroundColor());
    }
    // OnEnable has already run by now and did nothing without this flag, so Start takes the camera
    // over itself. Later enables do it through OnEnable.
    started_ = true;
    const std::shared_ptr<EffectsPreset> preset = CurrentPreset();
    // With no preset the backdrop is shown.
    const bool shown = !preset || preset->flag1;
    if (shown) TakeOverCamera();
    gameObject().SetActive(shown);
}

void ParallaxBackground::OnEnable() {
    if (started_) TakeOverCamera();
}

void ParallaxBackground::OnDisable() {
    GiveBackCamera();
}

void ParallaxBackground::TakeOverCamera() {
    // Once taken over, a second call must not save the changed flags and mask as the originals.
    if (tookOver_ || !playCamera_ || !camera_) return;
    playClear_ = playCamera_->clearFlags();
    playMask_ = playCamera_->cullingMask();
    // Clearing depth alone keeps the backdrop's picture, and dropping its layer from the mask
    // stops the play camera drawing it again.
    playCamera_->SetClearFlags(CameraClearFlags::Depth);
    playCamera_->SetCullingMask(playMask_ & ~(1 << kLayer));
    tookOver_ = true;
}

void ParallaxBackground::GiveBackCamera() {
    if (!tookOver_) return;
    // Cleared before the camera test, so a camera that is gone does not leave the takeover
    // pending.
    tookOver_ = false;
    if (!playCamera_) return;
    playCamera_->SetClearFlags(playClear_);
    playCamera_->SetCullingMask(playMask_);
}

void ParallaxBackground::BuildLayer(int index, std::string_view property, const Strong<Texture>& texture) {
    Ref<GameObject> child = GameObject::Create(index == 0 ? "Layer A" : "Layer B");
    child->transform().SetParent(&transform(), false);
    child->SetLayer(kLayer);
    Layer& layer = layers_[static_cast<std::size_t>(index)];
    layer.mesh = Mesh::Create(std::string(property));
    layer.mesh->MarkDynamic();
    layer.mesh->SetVertices(vertices_);
    layer.mesh->SetUVs(uvs_);
    std::array<int, kMaxPieces * 6> triangles{};
    // Piece i owns vertices 4i to 4i+3, so piece 2 uses 8, 9, 10 and 8, 10, 11. These indices stay
    // fixed; FillMesh only moves the vertices.
    for (int i = 0; i < kMaxPieces; ++i)
        for (int k = 0; k < 6; ++k) triangles[static_cast<std::size_t>(i * 6 + k)] = i * 4 + std::array{0, 1, 2, 0, 2, 3}[k];
    layer.mesh->SetTriangles(triangles);
    child->AddComponent<MeshFilter>()->SetSharedMesh(layer.mesh);
    Ref<MeshRenderer> renderer = child->AddComponent<MeshRenderer>();
    MaterialPropertyBlock block;
    block.SetTexture(Material::kMainTexture, texture);
    renderer->SetPropertyBlock(block);
}

void ParallaxBackground::Update() {
    // The sky is the play camera's colour, which each world sets during the start-up.
    if (camera_ && playCamera_) {
        camera_->SetBackgroundColor(playCamera_->backgroundColor());
        camera_->SetOrthographicSize(playCamera_->orthographicSize());
    }
    Ref<GameDirector> director = GameDirector::Instance();
    if (!director || director->State == PlayState::kStarting || !follower) return;
    if (Ref<Camera> camera = follower->camera) {
        // The size is read each frame to follow a resized view; without a camera the last one
        // stays in use.
        const Vector2 half = camera->halfExtents();
        width = 2.0f * half.x;
        height = 2.0f * half.y;
    }
    const Vector3 at = follower->transform().position();
    layers_[0].placement = Place(at.x, at.y, speedA, sizeA, 2.0f, width, height, heightRange);
    layers_[1].placement = Place(at.x, at.y, speedB, sizeB, 1.0f, width, height, heightRange);
    for (Layer& layer : layers_) FillMesh(layer);
}

// The view as pieces, each showing one repeat of the texture (the first and last cut), since a texture
// is drawn clamped, not repeated. Unused pieces collapse to nothing.
void ParallaxBackground::FillMesh(Layer& layer) {
    if (!layer.mesh) return;
    const LayerPlacement& p = layer.placement;
    const float left = -0.5f * width, bottom = -0.5f * height, top = 0.5f * height;
    const float v0 = p.offset.y, v1 = p.offset.y + p.scale.y;
    float u = p.offset.x;
    const float uEnd = p.offset.x + p.scale.x;
    // Offset 0.75 and scale 1.5 on a view 12 wide give three pieces: 0.75 to 1 from x -6 to -4, 0
    // to 1 up to 4, and 0 to 0.25 up to 6. The view must not need more than kMaxPieces.
    for (int i = 0; i < kMaxPieces; ++i) {
        float x0 = 0.0f, x1 = 0.0f, a = 0.0f, b = 0.0f;
        if (u < uEnd && p.scale.x > 0.0f) {
            const float cut = std::min(uEnd, std::floor(u) + 1.0f);
            x0 = left + (u - p.offset.x) / p.scale.x * width;
            x1 = left + (cut - p.offset.x) / p.scale.x * width;
            a = u - std::floor(u);
            // Built from the length, so a piece ending on a whole repeat ends at 1 and not at 0.
            b = a + (cut - u);
            u = cut;
        }
        const std::size_t k = static_cast<std::size_t>(i) * 4;
        vertices_[k] = {x0, bottom, 0.0f};
        vertices_[k + 1] = {x1, bottom, 0.0f};
        vertices_[k + 2] = {x1, top, 0.0f};
        vertices_[k + 3] = {x0, top, 0.0f};
        uvs_[k] = {a, v0};
        uvs_[k + 1] = {b, v0};
        uvs_[k + 2] = {b, v1};
        uvs_[k + 3] = {a, v1};
    }
    layer.mesh->SetVertices(vertices_);
    layer.mesh->SetUVs(uvs_);
}

// --- run-mode visibility ---------------------------------------------------------------------------

void GameFlagVisibility::Start() {
    if (Ref<GameDirector> director = GameDirector::Instance())
        director->LevelLoaded.Add(this, &GameFlagVisibility::Apply);
}

void GameFlagVisibility::Apply() {
    Ref<GameDirector> director = GameDirector::Instance();
    const bool run = director && director->IsRunMode();
    // No director counts as not being in run mode.
    gameObject().SetActive(run == showInRunMode);
}

// --- decorations -----------------------------------------------------------------------------------

void RandomDecoration::OnEnable() {
    director_ = GameDirector::Instance();
    // The director is kept so that OnDisable removes the handler from the same one.
    if (director_) director_->LivesChanged.Add(this, &RandomDecoration::Spawn);
}

void RandomDecoration::OnDisable() {
    if (director_) director_->LivesChanged.Remove(this, &RandomDecoration::Spawn);
}

void RandomDecoration::Spawn() {
    // An empty list has nothing to pick: say so and add nothing rather than fail inside the event.
    if (prefabs.empty()) {
        Debug::LogWarning("random decoration '" + gameObject().name() + "' has no decorations to pick from");
        return;
    }
    // The upper bound is not drawn: three prefabs give an index from 0 to 2.
    const Ref<Prefab>& prefab = prefabs[static_cast<std::size_t>(Random::Range(0, static_cast<int>(prefabs.size())))];
    // Made where this object is: a screen element's own place before it is under a canvas is the
    // canvas's corner, where keeping it would leave every decoration.
    Ref<GameObject> copy = Instantiate(prefab, transform().position(), transform().rotation());
    if (!copy) {
        Debug::LogWarning("random decoration '" + gameObject().name() + "': a decoration prefab is missing");
        return;
    }
    // Parenting keeps the world place just given to the copy.
    copy->transform().SetParent(&transform(), true);
    copy->transform().SetAsFirstSibling();
}

void OptionalDecoration::Start() {
    const std::shared_ptr<EffectsPreset> preset = CurrentPreset();
    // Only a preset with flag2 off holds the decoration back; with no preset it is attached.
    if ((preset && !preset->flag2) || !prefab) return;
    ChildPrefabAttacher::Attach(prefab, *this, localPosition, localScale);
}

}  // namespace quorvel
