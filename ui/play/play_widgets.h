// The play scene's small components that follow the director without the HUD: the run's percentage, the
// parallax backdrop, the mode-dependent visibility and the decorations.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/prefab.h"

namespace quorvel {

class CameraFitter;
class GameDirector;
class Material;
class TextLabel;
class TileView;

// The share of a generated run's columns the lit tile has reached, on a label shown only in runs.
class RunProgressLabel : public Behaviour {
  public:
    static constexpr const char* kPercentKey = "label.percent";
    static constexpr const char* kCompleteKey = "hud.run_complete";

    Ref<TextLabel> label;
    int totalColumns = 100;

    // At the director's intro: the label shows only in a run, which it then follows.
    void Setup();
    void HandleProgress(const Ref<TileView>& tile);
    void HandleFinished(bool won);
    // n of totalColumns, rounded to a whole percentage.
    void ShowPercent(int n);

  protected:
    void Start() override;

  private:
    Ref<GameDirector> director_;
    int shown_ = -1;
    // The texts of 0 to 100 %, made at set-up, so a lit tile costs no formatting.
    std::vector<std::string> texts_;
};

// One layer's window onto its texture: the offset and scale a texture transform would take.
struct LayerPlacement {
    Vector2 offset;
    Vector2 scale{1.0f, 1.0f};
};

// Two texture layers behind the board that slide with the camera: the far one (A) at half the
// horizontal rate of the near one (B), repeating sideways, and both climbing their texture as the camera
// rises through the level's height range. The layers are meshes on a layer of their own, drawn by a
// camera of their own just before the play camera, which then draws the board over them without
// clearing (so a board kept from the previous play is behind nothing).
class ParallaxBackground : public Behaviour {
  public:
    static constexpr int kLayer = 8;
    // The material's texture properties of the two layers.
    static constexpr std::string_view kLayerA = "farLayer";
    static constexpr std::string_view kLayerB = "nearLayer";
    // A layer is at most this many repeats of its texture across the view (plus the cut one).
    static constexpr int kMaxPieces = 6;

    int sectionCount = 3;
    float speedB = 1.0f;
    float speedA = 1.0f;
    float sizeB = 0.5f;
    float sizeA = 0.5f;
    // The two pictures; the material holds them under kLayerA and kLayerB.
    Strong<Texture> textureA;
    Strong<Texture> textureB;
    // Runtime: the view's size, read every frame, and the rows the camera climbs through.
    float width = 0.0f;
    float height = 0.0f;
    float heightRange = 0.0f;
    Ref<CameraFitter> follower;
    Strong<Material> material;

    // Where a layer's texture lies for a camera at (fx, fy).
    static LayerPlacement Place(float fx, float fy, float speed, float size, float divisor, float width,
                                float height, float heightRange);
    // The placement of layer 0 (A) or 1 (B) as of the last update.
    const LayerPlacement& placement(int layer) const { return layers_[layer].placement; }
    const Mesh* layerMesh(int layer) const { return layers_[layer].mesh.get(); }

  protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    // The play camera draws over the backdrop's while it shows, and as before once it is off.
    void TakeOverCamera();
    void GiveBackCamera();
    struct Layer {
        LayerPlacement placement;
        Strong<Mesh> mesh;  // rebuilt in place every frame
    };
    void BuildLayer(int index, std::string_view property, const Strong<Texture>& texture);
    void FillMesh(Layer& layer);

    std::array<Layer, 2> layers_;
    Ref<Camera> camera_;  // the backdrop's own
    Ref<Camera> playCamera_;
    bool tookOver_ = false;
    bool started_ = false;
    CameraClearFlags playClear_ = CameraClearFlags::SolidColor;
    int playMask_ = -1;
    std::array<Vector3, kMaxPieces * 4> vertices_{};
    std::array<Vector2, kMaxPieces * 4> uvs_{};
};

// Shown exactly when the play is (or is not) a generated run, decided at the intro.
class GameFlagVisibility : public Behaviour {
  public:
    bool showInRunMode = false;

    void Apply();

  protected:
    void Start() override;
};

// A decoration picked at random and put behind its siblings each time the lives effect plays.
class RandomDecoration : public Behaviour {
  public:
    std::vector<Ref<Prefab>> prefabs;

    void Spawn();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Ref<GameDirector> director_;
    bool warned_ = false;
};

// A decoration made once at start, only when the saved effects preset allows it.
class OptionalDecoration : public Behaviour {
  public:
    Ref<Prefab> prefab;
    Vector3 localPosition;
    Vector3 localScale{1.0f, 1.0f, 1.0f};

  protected:
    void Start() override;
};

}  // namespace quorvel
