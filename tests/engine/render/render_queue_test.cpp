// Sprite renderers as a camera sees them: what is listed, in which order, and where their quads land.
#include "engine/render/render_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/component_registry.h"
#include "engine/render/screen_image.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Places sprite renderers, particle systems, lights and screen images in front of a camera and
// checks what RenderQueue collects for it. The fixture sets a 1920 x 1080 screen, four sorting
// layers, one shared cell sprite and an orthographic camera. Add builds a renderer from that
// sprite, and Names turns the collected draws into a list of names, so a test can compare content
// and order in one step. Screen size and sorting layers are static state, so they are set after
// the base fixture is up, and the layers are reset before it goes down.
class RenderQueueTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        InputDriver::SetScreenSize(1920, 1080);
        SortingLayer::SetLayers({"Background", "Default", "Board", "Ball"});
        // 100 x 100 pixels at 1 pixel per unit: one board cell.
        cell_ = Sprite::Create("cell", "tiles/block", Rect(0, 0, 100, 100), {0.5f, 0.5f}, 1.0f);
        auto go = GameObject::Create("Camera");
        // Objects in these tests mostly sit at z = 0, so the camera stands back at -10 to have
        // them in front of it.
        go->transform().SetPosition({0, 0, -10});
        camera_ = go->AddComponent<Camera>();
        // The size is half the view's height: 540 gives 1080 units up and, at 16:9, 1920 across.
        // With the camera at x = y = 0 the view runs from -960 to 960 and from -540 to 540, and
        // the tests at the edges rely on these numbers.
        camera_->SetOrthographicSize(540);  // 1920 x 1080 units on screen
    }
    void TearDown() override {
        SortingLayer::Reset();
        EngineTest::TearDown();
    }

    // The position is a world position while the renderer has no parent. The layer name has to be
    // in the current list, since an unknown one is refused and the renderer keeps the layer it
    // had.
    Ref<SpriteRenderer> Add(const std::string& name, Vector3 position, const char* layer = "Default",
                            int order = 0) {
        auto r = GameObject::Create(name)->AddComponent<SpriteRenderer>(cell_);
        r->transform().SetPosition(position);
        r->SetSortingLayerName(layer);
        r->SetSortingOrder(order);
        return r;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // A draw comes either from a renderer or from a screen image. The latter has no renderer,
        // so its name is taken from the overlay and marked with "over:".
        for (const SpriteDraw& d : RenderQueue::Collect(*camera_))
            names.push_back(d.renderer ? d.renderer->name() : "over:" + d.overlay->name());
        return names;
    }

    Strong<Sprite> cell_;
    Ref<Camera> camera_;
};

// The layer outranks the order: "sky" has order 100 and is still drawn first, because Background
// is the first layer. The order counts only inside a layer, where -5 puts "tile-low" under the two
// tiles with order 1.
TEST_F(RenderQueueTest, DrawsByLayerThenOrderThenCreation) {
    Add("ball", {0, 0, 0}, "Ball");
    Add("tile-b", {100, 0, 0}, "Board", 1);
    Add("tile-a", {0, 0, 0}, "Board", 1);  // same layer and order: made later, drawn later
    Add("tile-low", {0, 0, 0}, "Board", -5);
    Add("sky", {0, 0, 0}, "Background", 100);
    Add("plain", {0, 0, 0});
    EXPECT_EQ(Names(), (std::vector<std::string>{"sky", "plain", "tile-low", "tile-b", "tile-a", "ball"}));

    // Reordering the layers keeps each renderer's layer and changes the draw order.
    SortingLayer::SetLayers({"Ball", "Board", "Background"});
    // The new list leaves Default out, yet "plain" is drawn first: Default is put in front of a
    // list that does not name it.
    EXPECT_EQ(Names(), (std::vector<std::string>{"plain", "ball", "tile-low", "tile-b", "tile-a", "sky"}));
}

TEST_F(RenderQueueTest, LeavesOutWhatTheCameraCannotSee) {
    Add("seen", {0, 0, 0});
    // The cell is 100 wide, so centred at 1009 it starts at 959, just inside the edge at 960.
    // Centred at 1011 it would start at 961, which is the next case; "above" does the same with
    // the top edge at 540.
    Add("edge", {960 + 49, 0, 0});    // half of it still inside the right edge
    Add("beyond", {960 + 51, 0, 0});  // just outside
    Add("above", {0, 540 + 51, 0});
    Add("behind", {0, 0, -20});    // behind the camera
    Add("too-far", {0, 0, 2000});  // past the far plane
    Add("inactive", {0, 0, 0})->gameObject().SetActive(false);
    Add("disabled", {0, 0, 0})->SetEnabled(false);
    Add("no-sprite", {0, 0, 0})->SetSprite({});
    auto hidden = Add("other-layer", {0, 0, 0});
    hidden->gameObject().SetLayer(5);
    // The mask has one bit for each object layer. Clearing bit 5 alone drops "other-layer" and
    // leaves the remaining objects to be judged by the other rules.
    camera_->SetCullingMask(~(1 << 5));
    auto destroyed = Add("destroyed", {0, 0, 0});
    // Destroyed at once and not at the end of a frame, as no frame runs before the queue is
    // collected.
    DestroyImmediate(destroyed->gameObjectRef());

    EXPECT_EQ(Names(), (std::vector<std::string>{"seen", "edge"}));
}

TEST_F(RenderQueueTest, OnlyEnabledActiveRenderersAreVisitedSoCulledOnesCostNothing) {
    // The registry is shared by the whole process, so the counts below are taken relative to what
    // it holds now.
    const std::size_t base = EnabledRegistry<SpriteRenderer>::size();
    auto board = GameObject::Create("board");
    std::vector<Ref<SpriteRenderer>> tiles;
    for (int i = 0; i < 500; ++i) {
        // Tile i is centred at 100 * i. The first ten end with t9, which spans 850 to 950 and is
        // in view, while t20 at 2000 lies far outside.
        tiles.push_back(Add("t" + std::to_string(i), {static_cast<float>(100 * i), 0, 0}));
        // Passing true keeps the world position when the parent changes.
        tiles.back()->transform().SetParent(&board->transform(), true);
    }
    EXPECT_EQ(EnabledRegistry<SpriteRenderer>::size(), base + 500);
    for (std::size_t i = 10; i < tiles.size(); ++i)
        tiles[i]->gameObject().SetActive(false);  // as the camera fitter culls
    EXPECT_EQ(EnabledRegistry<SpriteRenderer>::size(), base + 10);
    EXPECT_EQ(Names().size(), 10u);
    tiles[20]->gameObject().SetActive(true);
    tiles[3]->SetEnabled(false);
    // One back in and one out: t20 is active again and t3 is disabled, so the count is still 10.
    EXPECT_EQ(EnabledRegistry<SpriteRenderer>::size(), base + 10);
    board->SetActive(false);
    // An inactive parent takes its children out of the registry, although their own active flags
    // are untouched. That is why activating the board again brings back the same ten, and removing
    // t0 then leaves nine.
    EXPECT_EQ(EnabledRegistry<SpriteRenderer>::size(), base);
    board->SetActive(true);
    DestroyImmediate(tiles[0]->gameObjectRef());
    EXPECT_EQ(EnabledRegistry<SpriteRenderer>::size(), base + 9);
    EXPECT_EQ(Names().size(), 8u) << "t1 .. t9 but t3; t20 is visited but out of view";
    // Destroying the parent destroys its children too, and they have to leave the registry with
    // it.
    DestroyImmediate(board);
    EXPECT_EQ(EnabledRegistry<SpriteRenderer>::size(), base);
}

TEST_F(RenderQueueTest, ReportsTheWorldPlacementAndTint) {
    auto parent = GameObject::Create("board");
    parent->transform().SetPosition({200, 100, 0});
    parent->transform().SetLocalScale({2, 2, 1});
    auto r = Add("tile", {0, 0, 0});
    // Passing false keeps the local values, so the tile takes on the board's scale of 2 instead of
    // being compensated for it.
    r->transform().SetParent(&parent->transform(), false);
    r->transform().SetLocalPosition({10, 0, 0});
    r->SetColor(Color(1, 0, 0, 0.5f));

    auto draws = RenderQueue::Collect(*camera_);
    ASSERT_EQ(draws.size(), 1u);
    // The local offset is scaled by the parent before it is added: 200 + 10 * 2 = 220. The cell is
    // then 100 * 2 = 200 units on a side, which gives the bounds from 120 to 320 and from 0 to 200
    // checked further down.
    EXPECT_EQ(draws[0].position, Vector3(220, 100, 0));
    EXPECT_EQ(draws[0].scale, Vector3(2, 2, 1));
    EXPECT_EQ(draws[0].color, Color(1, 0, 0, 0.5f));
    // The material's main colour tints the renderer's own; each renderer has its own material.
    r->material()->SetColor(Color(0.5f, 1, 1, 0.5f));
    // The two colours are multiplied channel by channel: red 1 * 0.5, green and blue 0 * 1, alpha
    // 0.5 * 0.5 = 0.25.
    EXPECT_EQ(RenderQueue::Collect(*camera_)[0].color, Color(0.5f, 0, 0, 0.25f));
    EXPECT_EQ(Add("other", {0, 0, 0})->material()->color(), Color::white());
    EXPECT_EQ(draws[0].bounds.min(), Vector3(120, 0, 0));
    EXPECT_EQ(draws[0].bounds.max(), Vector3(320, 200, 0));
}

// The 2 x 1 sprite scaled by 2 and 3 covers 4 x 3 units. Its pivot is the lower-left corner, so
// from x = 10 it reaches to 14.
TEST_F(RenderQueueTest, QuadFollowsPivotScaleFlipAndSlicedSize) {
    // 2 x 1 units, pivot at the lower-left corner.
    auto sprite = Sprite::Create("bar", "ui/bar", Rect(0, 0, 200, 100), {0, 0}, 100.0f);
    auto r = GameObject::Create("bar")->AddComponent<SpriteRenderer>(sprite);
    r->transform().SetPosition({10, 0, 0});
    r->transform().SetLocalScale({2, 3, 1});
    EXPECT_EQ(r->bounds().min(), Vector3(10, 0, 0));
    EXPECT_EQ(r->bounds().max(), Vector3(14, 3, 0));

    r->SetFlipX(true);  // mirrored around the pivot
    // Mirroring around the pivot swaps the sides: the 4 units now run left from 10 to 6, while the
    // height stays as it was.
    EXPECT_EQ(r->bounds().min(), Vector3(6, 0, 0));
    EXPECT_EQ(r->bounds().max(), Vector3(10, 3, 0));
    EXPECT_EQ(r->WorldCorners()[0], Vector3(10, 0, 0));  // the picture's lower-left stays at the pivot
    // The corners follow the picture and not the world axes, so the second one, the picture's
    // lower-right, is now at the left end. Code that pairs corners with texture coordinates
    // depends on this order.
    EXPECT_EQ(r->WorldCorners()[1], Vector3(6, 0, 0));

    r->SetFlipX(false);
    r->SetSize({5, 1});  // kept until the renderer stretches
    // In the simple draw mode the size comes from the sprite, so the 5 x 1 just set has no effect
    // until the mode changes.
    EXPECT_EQ(r->size(), Vector2(2, 1));
    r->SetDrawMode(SpriteDrawMode::Sliced);
    EXPECT_EQ(r->size(), Vector2(5, 1));
    // Once sliced, the set size is used and still scaled by the transform: 10 + 5 * 2 = 20.
    EXPECT_EQ(r->bounds().max(), Vector3(20, 3, 0));

    r->transform().SetRotation(Quaternion::Euler(0, 0, 90));  // the long side now points up
    // The quad is 10 x 3 before the turn. A quarter turn counter-clockwise around the pivot sends
    // its length up from y = 0 to 10 and its height to the left, from x = 10 to 7.
    EXPECT_EQ(r->bounds().min(), Vector3(7, 0, 0));
    EXPECT_EQ(r->bounds().max(), Vector3(10, 10, 0));
}

TEST_F(RenderQueueTest, RefusesUnknownLayersAndClampsOrder) {
    auto r = Add("tile", {0, 0, 0}, "Board");
    const int board = r->sortingLayerID();
    EXPECT_FALSE(r->SetSortingLayerName("Nope"));
    r->SetSortingLayerID(9999);
    EXPECT_EQ(r->sortingLayerID(), board);
    // One warning for the unknown name and one for the unknown ID; both calls leave the layer as
    // it was.
    EXPECT_EQ(log_->Count(LogType::Warning), 2u);
    // An order beyond the limit is brought down to it, where an unknown layer is refused.
    r->SetSortingOrder(1 << 20);
    EXPECT_EQ(r->sortingOrder(), SpriteRenderer::kMaxSortingOrder);

    // A layer dropped from the list sorts as the default one.
    SortingLayer::SetLayers({"Ball"});
    EXPECT_EQ(r->sortingLayerName(), "Default");
    EXPECT_EQ(SortingLayer::layerNames(), (std::vector<std::string>{"Default", "Ball"}));
}

// A stopped system that has emitted nothing and a disabled light stand beside the live ones, so
// each list has to come back with a single entry.
TEST_F(RenderQueueTest, ListsLiveParticleSystemsAndLights) {
    auto go = GameObject::Create("sparks");
    go->transform().SetPosition({50, 60, 0});
    auto sparks = go->AddComponent<ParticleSystem>();
    sparks->main().SetStartColor(Color(0, 1, 0, 0.25f));
    sparks->Emit(3);
    GameObject::Create("idle")->AddComponent<ParticleSystem>()->Stop();
    auto light = GameObject::Create("glow")->AddComponent<Light>();
    light->SetIntensity(2.5f);
    GameObject::Create("off")->AddComponent<Light>()->SetEnabled(false);

    auto particles = RenderQueue::CollectParticles(*camera_);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0].system, sparks);
    EXPECT_EQ(particles[0].count, 3);
    EXPECT_EQ(particles[0].color, Color(0, 1, 0, 0.25f));
    EXPECT_EQ(particles[0].position, Vector3(50, 60, 0));

    auto lights = RenderQueue::CollectLights();
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0].light, light);
    EXPECT_FLOAT_EQ(lights[0].intensity, 2.5f);
}

TEST_F(RenderQueueTest, ScreenImagesCoverTheLastCameraDrawnAboveEverySprite) {
    Add("tile", {0, 0, 0}, "Board", 100);
    // The depth goes into the z position, and images are drawn from low to high z. The tests
    // create "high" before "low" to show that creation order does not decide.
    auto image = [](const char* name, float depth, Color tint, Strong<Texture2D> texture = {}) {
        auto go = GameObject::Create(name);
        go->transform().SetPosition({0.5f, 0.5f, depth});
        Ref<ScreenImage> i = go->AddComponent<ScreenImage>();
        i->SetColor(tint);
        i->SetTexture(std::move(texture));
        return i;
    };
    Strong<Texture2D> black = Texture2D::Create("black", 2, 2);
    black->Fill(Color::black());
    // Draw colours use the texture's average, and Apply is what computes it from the filled
    // pixels.
    black->Apply();
    image("high", 9, Color(0.5f, 0.5f, 0.5f, 0.25f), black);
    image("low", 1, ScreenImage::kNeutral);  // no texture: white
    image("off", 5, ScreenImage::kNeutral)->SetEnabled(false);
    // The tile's order of 100 does not lift it over an image, and the disabled image is missing.
    EXPECT_EQ(Names(), (std::vector<std::string>{"tile", "over:low", "over:high"}));

    const auto draws = RenderQueue::Collect(*camera_);
    EXPECT_EQ(draws[1].color, Color::white());
    // The black texture takes red, green and blue to 0, while the tint's alpha of 0.25 remains.
    EXPECT_EQ(draws[2].color, Color(0, 0, 0, 0.25f));
    EXPECT_EQ(draws[2].sprite->texture(), RenderQueue::kPlainTexture);
    EXPECT_EQ(draws[2].bounds.min().x, -960.0f);  // the camera's whole view
    EXPECT_EQ(draws[2].bounds.max().y, 540.0f);

    // Over a second camera drawn later, and only there.
    auto go = GameObject::Create("Overlay camera");
    go->transform().SetPosition({0, 0, -10});
    Ref<Camera> later = go->AddComponent<Camera>();
    // The greater depth makes this camera the last one drawn, so the images move to it and the
    // first camera is left with the tile alone.
    later->SetDepth(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"tile"}));
    EXPECT_EQ(RenderQueue::Collect(*later).size(), 3u);  // the tile and the two images
}

// Both refused sizes and the span of the wrong length log one error each, which makes three. The
// refused SetPixels writes nothing, so the average is still clear afterwards.
TEST(Texture2D, SizesArePositiveAndBoundedAndApplyAveragesThePixels) {
    LogCapture log;
    EXPECT_FALSE(Texture2D::Create("flat", 0, 4));
    EXPECT_FALSE(Texture2D::Create("huge", Texture2D::kMaxSize + 1, 1));
    Strong<Texture2D> t = Texture2D::Create("t", 2, 1);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetPixel(0, 0), Color::clear());
    const Color two[] = {Color::white(), Color(0, 0, 0, 1)};
    EXPECT_FALSE(t->SetPixels(std::span<const Color>(two, 1)));  // one colour for two pixels
    EXPECT_EQ(log.Count(LogType::Error), 3u);
    EXPECT_EQ(t->averageColor(), Color::clear());
    ASSERT_TRUE(t->SetPixels(two));
    t->Apply();
    // White and opaque black average to (1 + 0) / 2 = 0.5 for red and (1 + 1) / 2 = 1 for alpha.
    EXPECT_NEAR(t->averageColor().r, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(t->averageColor().a, 1.0f);
    EXPECT_EQ(t->GetPixel(0, 0), Color::white());
    // Valid columns are 0 and 1 here; a read beyond them gives a clear colour instead of failing.
    EXPECT_EQ(t->GetPixel(2, 0), Color::clear());  // outside
}

}  // namespace
}  // namespace quorvel
