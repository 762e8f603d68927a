// MeshRebuilder and MaterialShaderAnimator: the three-slice strip rebuilt only on a change of texture
// or size, its rows, texture coordinates and triangles, the texture through the property block; the
// animator's private material and its random segments.
#include "fx/effects/mesh_rebuilder.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/game_object.h"
#include "engine/random/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture2d.h"
#include "fx/effects/material_shader_animator.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Drives a strip component and a material animator through engine frames and reads back the mesh,
// property block and material they leave behind. SetUp puts the filter, renderer and strip on one
// object, and the strip tests share those handles. A test sets the strip's fields first and then
// runs a frame, because the mesh is brought up to date in the frame and not when a field is
// assigned. The rebuild counter tells a frame that built from one that found nothing changed. The
// animator test makes its own object and works from a fixed seed.
class MeshRebuilderTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Ref<GameObject> go = GameObject::Create("Side");
        filter_ = go->AddComponent<MeshFilter>();
        renderer_ = go->AddComponent<MeshRenderer>();
        strip_ = go->AddComponent<MeshRebuilder>();
        texture_ = Texture2D::Create("side", 4, 3);
    }
    // The strip's four row heights match, to float noise.
    void ExpectRows(std::vector<float> want) const {
        // Vertices come in left and right pairs, row by row from the bottom, so index 2 * j is the
        // left vertex of row j: row 3 is vertex 6.
        for (std::size_t j = 0; j < 4; ++j)
            EXPECT_NEAR(filter_->sharedMesh()->vertices()[2 * j].y, want[j], 1e-4f) << "row " << j;
    }

    Ref<MeshFilter> filter_;
    Ref<MeshRenderer> renderer_;
    Ref<MeshRebuilder> strip_;
    Strong<Texture2D> texture_;
};

TEST_F(MeshRebuilderTest, TheStripHangsBelowTheOriginInThreeSlicesWithItsTextureInTheBlock) {
    strip_->texture = texture_;
    strip_->width = 100.0f;
    strip_->height = 100.0f;
    Engine::RunFrame();
    ASSERT_TRUE(filter_->sharedMesh());
    const Mesh& mesh = *filter_->sharedMesh();
    EXPECT_EQ(&mesh, strip_->mesh().get());
    EXPECT_TRUE(mesh.isDynamic());
    // The two caps are 5 high here, so the rows are -100, -100 + 5, 0 - 5 and 0, and the middle
    // slice takes the remaining 90.
    ExpectRows({-100.0f, -95.0f, -5.0f, 0.0f});
    for (std::size_t v = 0; v < 8; ++v) {
        EXPECT_FLOAT_EQ(mesh.vertices()[v].x, v % 2 == 0 ? 0.0f : 100.0f) << v;
        // The integer division v / 2 gives the row, so the rows sit at 0, 1/3, 2/3 and 1 of the
        // texture: a slice shows one third of it however tall the slice is.
        EXPECT_EQ(mesh.uv()[v], Vector2(static_cast<float>(v % 2), static_cast<float>(v / 2) / 3.0f)) << v;
        EXPECT_EQ(mesh.normals()[v], Vector3(0.0f, 0.0f, -1.0f));
    }
    // A slice is two triangles on four vertices, and the next slice repeats the pattern with 2
    // added: 1, 0, 3 and 0, 2, 3 become 3, 2, 5 and 2, 4, 5. The order inside a triangle sets its
    // winding, so it matters as much as the indices.
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{1, 0, 3, 0, 2, 3, 3, 2, 5, 2, 4, 5, 5, 4, 7, 4, 6, 7}));
    EXPECT_EQ(mesh.bounds().min(), Vector3(0.0f, -100.0f, 0.0f));
    EXPECT_EQ(mesh.bounds().max(), Vector3(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(renderer_->propertyBlock().GetTexture(Material::kMainTexture).get(), texture_.get());
}

TEST_F(MeshRebuilderTest, OnlyAChangeOfTextureOrSizeRebuilds) {
    strip_->texture = texture_;
    strip_->width = 100.0f;
    strip_->height = 100.0f;
    Engine::RunFrame();
    EXPECT_EQ(strip_->rebuilds(), 1);
    strip_->height = 120.0f;
    // One change followed by three frames must add a single rebuild, which shows that the size
    // last built with is remembered.
    Engine::RunFrames(3);
    EXPECT_EQ(strip_->rebuilds(), 2);
    EXPECT_FLOAT_EQ(strip_->lastHeight(), 120.0f);
    ExpectRows({-120.0f, -115.0f, -5.0f, 0.0f});

    // Small strips: the caps meet (height 10, cap 5), and no height gives flat rows, not a division.
    for (const auto& [height, rows] : {std::pair{10.0f, std::vector<float>{-10.0f, -5.0f, -5.0f, 0.0f}},
                                       std::pair{0.0f, std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}}}) {
        strip_->height = height;
        Engine::RunFrame();
        ExpectRows(rows);
    }
}

TEST_F(MeshRebuilderTest, ClearingTheTextureLeavesNoMeshAndANewTextureBuildsAnew) {
    strip_->texture = texture_;
    strip_->width = strip_->height = 50.0f;
    Engine::RunFrame();
    // The strong handle keeps the old mesh's memory after its destruction, so the handle can be
    // tested for false and its address cannot be taken by the new mesh compared with it below.
    const Strong<Mesh> first = filter_->sharedMesh();
    ASSERT_TRUE(first);
    strip_->texture = {};
    Engine::RunFrame();
    EXPECT_FALSE(filter_->sharedMesh());
    EXPECT_FALSE(strip_->mesh());
    EXPECT_FALSE(first) << "the old mesh is destroyed at once";
    strip_->texture = texture_;
    Engine::RunFrame();
    ASSERT_TRUE(filter_->sharedMesh());
    EXPECT_NE(filter_->sharedMesh().get(), first.get());
}

TEST_F(MeshRebuilderTest, TheAnimatorDrawsItsTargetsAtOnceThenGlidesFromThem) {
    Random::InitState(2);
    Ref<GameObject> go = GameObject::Create("Glow");
    Ref<SpriteRenderer> sprite = go->AddComponent<SpriteRenderer>();
    // Read before the animator is added, because from then on the sprite hands back the animator's
    // own copy.
    const Strong<Material> shared = sprite->material();
    Ref<MaterialShaderAnimator> animator = go->AddComponent<MaterialShaderAnimator>();
    ASSERT_TRUE(animator->material());
    EXPECT_NE(animator->material().get(), shared.get()) << "a private copy";
    EXPECT_EQ(sprite->material().get(), animator->material().get());

    animator->valueMin = 2.0f;
    animator->valueMax = 4.0f;
    animator->colourA = Color(0, 0, 0, 1);
    animator->colourB = Color(1, 1, 1, 1);
    // Equal limits leave no random choice of duration, so the progress of t per frame is known:
    // 1/60 s over 0.5 s is about 0.0333.
    animator->durationMin = animator->durationMax = 0.5f;
    Engine::RunFrame();  // t was 2: the new targets are written as they are drawn
    const Material& m = *animator->material();
    const float first = animator->toValue;
    EXPECT_GE(first, 2.0f);
    EXPECT_LE(first, 4.0f);
    EXPECT_FLOAT_EQ(m.GetFloat(MaterialShaderAnimator::kValueProperty), first);
    EXPECT_EQ(m.GetColor(MaterialShaderAnimator::kColourProperty), animator->toColour);
    const float step = 1.0f / 60.0f / 0.5f;
    // The 2 loses 1 for the new segment, the material is written at 1, which is the target itself,
    // and only then is the step added: about 1.0333.
    EXPECT_NEAR(animator->t, 1.0f + step, 1e-5f);

    Engine::RunFrame();  // the next segment starts from the first targets, keeping the overshoot
    EXPECT_FLOAT_EQ(animator->fromValue, first);
    EXPECT_NEAR(animator->t, 2.0f * step, 1e-5f);
    // The value is written before t advances: 1.0333 - 1 leaves 0.0333, the material takes that
    // fraction of the way, and t ends the frame at 0.0667.
    EXPECT_NEAR(m.GetFloat(MaterialShaderAnimator::kValueProperty),
                first + (animator->toValue - first) * step, 1e-4f);
}

}  // namespace
}  // namespace quorvel
