// RippleShader: plain water without ripples, rings around a packed ripple that fade with distance, and
// at most the first ten ripples read whatever the count says.
#include "engine/render/ripple_shader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/texture2d.h"

namespace quorvel {
namespace {

constexpr int kW = 64, kH = 36;

struct Water {
    Strong<Material> material = Material::Create("water", std::string(RippleShader::kName));
    Strong<Texture2D> packed = Texture2D::Create("ripples", RippleShader::kMaxRipples, 1);
    Water() {
        material->SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
        material->SetTexture(RippleShader::kRippleTexture, packed);
        material->SetFloat(RippleShader::kFrequency, 70.0f);
        material->SetFloat(RippleShader::kSpeed, 3.0f);
    }
    std::vector<Color32> Draw() {
        std::vector<Color32> out(kW * kH);
        RippleShader::Render(*material, 0.5f, 16.0f / 9.0f, kW, kH, out);
        return out;
    }
};

// How far a pixel is from the water colour, summed over its channels.
int Off(Color32 p) {
    const Color32 water(Color(0.2f, 0.4f, 0.6f, 1.0f));
    return std::abs(p.r - water.r) + std::abs(p.g - water.g) + std::abs(p.b - water.b);
}

TEST(RippleShader, WithoutRipplesTheWaterIsPlain) {
    Water water;
    for (const Color32& p : water.Draw())
        ASSERT_EQ(Off(p), 0);
}

TEST(RippleShader, RingsSpreadAroundARippleAndFadeWithDistance) {
    Water water;
    water.packed->SetPixel(0, 0, Color(0.25f, 0.25f, 0.1f, 1.0f));  // a quarter across and up, in widths
    water.packed->Apply();
    water.material->SetInt(RippleShader::kRippleCount, 1);
    const std::vector<Color32> out = water.Draw();
    // The ripple's row: y of a quarter width is 0.25 × 16/9 of the height up, counted from the top.
    const int row = kH - 1 - static_cast<int>(0.25f * 16.0f / 9.0f * kH);
    int near = 0, far = 0;
    for (int x = 0; x < kW / 2; ++x)
        near = std::max(near, Off(out[static_cast<std::size_t>(row * kW + x)]));
    for (int x = kW - 8; x < kW; ++x)
        far = std::max(far, Off(out[static_cast<std::size_t>(row * kW + x)]));
    EXPECT_GT(near, 30);
    EXPECT_LT(far, near / 4);
}

TEST(RippleShader, OnlyTheFirstTenAreRead) {
    Water water;
    water.material->SetInt(RippleShader::kRippleCount, 25);  // more counted than packed
    const std::vector<Color32> plain = water.Draw();
    for (const Color32& p : plain)
        ASSERT_EQ(Off(p), 0) << "clear pixels are no ripples";
    water.packed->SetPixel(9, 0, Color(0.5f, 0.2f, 0.2f, 1.0f));
    water.packed->Apply();
    std::vector<Color32> one = water.Draw();
    int changed = 0;
    for (const Color32& p : one)
        changed += Off(p) > 0;
    EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace quorvel
