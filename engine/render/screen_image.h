// ScreenImage: a texture laid over the whole picture, above everything the cameras draw: screen fades
// and flashes. Its colour tints the texture with grey (0.5) as neutral, so a tint can brighten as well
// as darken; its alpha is the overlay's opacity. Images with a higher depth (the transform's z) lie over
// those with a lower one. State only: RenderQueue lists it and the window draws it.
#pragma once

#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/render/texture2d.h"

namespace quorvel {

class ScreenImage : public Behaviour {
  public:
    static constexpr Color kNeutral{0.5f, 0.5f, 0.5f, 1.0f};

    const Strong<Texture2D>& texture() const { return texture_; }
    void SetTexture(Strong<Texture2D> texture) { texture_ = std::move(texture); }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float depth() const;

    // The colour the window fills the picture with: the texture's average colour (white without a
    // texture) times twice the tint, clamped; alpha the texture's times the tint's.
    Color DrawColor() const;

  protected:
    // Joins the list RenderQueue reads.
    void Awake() final;

  private:
    Strong<Texture2D> texture_;  // the image keeps what it shows
    Color color_ = kNeutral;
};

}  // namespace quorvel
