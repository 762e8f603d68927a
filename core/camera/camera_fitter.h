// CameraFitter: keeps the play camera on the ball (its smoothed x, one band of rows at a time) and
// switches off the tile objects outside the view, looking only at the slots around it.
#pragma once

#include <array>
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/render/camera.h"

namespace quorvel {

class CameraIntroMotion;
class TileView;

class GameDirector;

class CameraFitter : public Behaviour {
  public:
    // The scene's director, handed over by the scene's builder: the ball and board it frames.
    Ref<GameDirector> director;
    Ref<Camera> camera;
    float offsetX = 0.0f;  // added to the ball's ground x
    float offsetY = 0.0f;  // added to the band's base height
    bool culling = true;
    Vector3 focus;
    // The camera's wanted position; its z (the camera's depth) is never changed.
    Vector3 target{0.0f, 0.0f, -10.0f};

    // Once per play start-up, after the ball is placed.
    void Setup();
    void Follow();
    void CullTiles();
    Vector3 GetFocus() const { return focus; }
    int GetBandRow() const { return bandRow_; }

  protected:
    void Update() override;

  private:
    Ref<TileView> SlotAt(int x, int y) const;

    std::array<Vector3, 3> buffer_{};
    std::size_t bufferIndex_ = 0;
    Vector3 bufferSum_;
    int bandRow_ = 0;
    Ref<TileView> currentTile_;
    // Tile view of each board cell, column-major ([x, y]); empty slots hold none.
    std::vector<Ref<TileView>> tileGrid_;
    int gridWidth_ = 0;
    int gridHeight_ = 0;
    Ref<CameraIntroMotion> introMotion_;
    bool warnedGeometry_ = false;
};

}  // namespace quorvel
