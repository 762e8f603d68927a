// CellLabelSpawner: where a label goes and what it says, how long it stays, its missing pieces, the
// cached instance and the localized texts.
#include "core/board/cell_label_spawner.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/text_label.h"
#include "model/config/game_config.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Checks the labels that the spawner puts over board cells: their position, text and lifetime, the
// fallbacks for missing pieces, the shared instance and the localized texts. Each test starts with
// a spawner under a displaced board, two prefabs and plain texts, but without a game
// configuration, which a test adds through MakeConfig when it wants one. The text lookup and the
// instance are static state of the spawner class, so they are reset after each test.
class CellLabelSpawnerTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The hit prefab carries its text on a child and the miss prefab on its root, so the tests
        // cover both places where the spawner has to find it.
        hit_ = Prefabs::Register("label/hit", [] {
            Ref<GameObject> root = GameObject::Create("hit");
            Ref<GameObject> text = GameObject::Create("text");
            text->transform().SetParent(&root->transform());
            text->AddComponent<TextLabel>();
            return root;
        });
        miss_ = Prefabs::Register("label/miss", [] {
            Ref<GameObject> root = GameObject::Create("miss");
            root->AddComponent<TextLabel>();
            return root;
        });
        Ref<GameObject> board = GameObject::Create("Board");
        // Away from the origin, so that a label's local position cannot be mistaken for its world
        // position.
        board->transform().SetPosition(Vector3(1000, 500, 0));
        spawner_ = GameObject::Create("Labels")->AddComponent<CellLabelSpawner>();
        spawner_->transform().SetParent(&board->transform(), false);
        spawner_->hitPrefab = hit_;
        spawner_->missPrefab = miss_;
        spawner_->hitText = "Hit!";
        spawner_->missText = "Missed";
    }
    void TearDown() override {
        // Both statics would outlive the test: a leftover lookup could replace the texts of the
        // next spawner, and a leftover instance would refer to an object of a finished scene.
        CellLabelSpawner::SetTextLookup({});
        CellLabelSpawner::SetInstance({});
        Prefabs::Clear();
        EngineTest::TearDown();
    }

    // The configuration is not handed to the spawner, which has to find it in the scene, so call
    // this before Spawn.
    static void MakeConfig(int cellWidth, int rowHeight) {
        Ref<GameConfig> config = GameObject::Create("Config")->AddComponent<GameConfig>();
        config->boardGeometry.cellWidth = cellWidth;
        config->boardGeometry.rowHeight = rowHeight;
    }

    Ref<Prefab> hit_, miss_;
    Ref<CellLabelSpawner> spawner_;
};

TEST_F(CellLabelSpawnerTest, LabelSitsOverTheCellUnderTheSpawnerWithItsText) {
    MakeConfig(100, 90);
    struct Case {
        GridPoint cell;
        bool hit;
        Vector3 local;
        const char* text;
    };
    // With cells of 100 by 90, x is column * 100 + 50, the middle of the cell, and y is row * 90:
    // cell (3, 2) gives (350, 180). Column -1 gives -50, so cells off the board are not clamped.
    for (const Case& c :
         {Case{{3, 2}, true, {350, 180, 0}, "Hit!"}, Case{{0, 0}, false, {50, 0, 0}, "Missed"},
          Case{{-1, 5}, true, {-50, 450, 0}, "Hit!"}}) {
        Ref<GameObject> label = spawner_->Spawn(c.cell, c.hit);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->transform().parent(), &spawner_->transform());
        EXPECT_EQ(label->transform().localPosition(), c.local) << c.cell.ToString();
        EXPECT_EQ(label->transform().localScale(), Vector3::one());
        EXPECT_EQ(label->GetComponentInChildren<TextLabel>(true)->text(), c.text);
        // The name shows which prefab the label was made from, and that nothing is appended to it.
        EXPECT_EQ(label->name(), c.hit ? "hit" : "miss");
    }
}

TEST_F(CellLabelSpawnerTest, LabelIsGoneAfterTwoAndAHalfSeconds) {
    MakeConfig(100, 90);
    Ref<GameObject> label = spawner_->Spawn({1, 1}, false);
    Engine::RunSeconds(2.4);
    EXPECT_TRUE(label);
    // The two checks at 2.4 s and 2.6 s bracket the 2.5 s lifetime. The reference turns false once
    // the object is destroyed, so no search of the scene is needed.
    Engine::RunSeconds(0.2);
    EXPECT_FALSE(label);
}

TEST_F(CellLabelSpawnerTest, MissingPiecesAreLoggedAndNeverFatal) {
    // No configuration: the default cell size, said once per label.
    Ref<GameObject> label = spawner_->Spawn({3, 2}, true);
    ASSERT_TRUE(label);
    // The same place that a configured 100 by 90 cell gives, so the defaults match those sizes.
    EXPECT_EQ(label->transform().localPosition(), Vector3(350, 180, 0));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "no game configuration"));

    MakeConfig(100, 90);
    spawner_->missPrefab = nullptr;
    // Without a prefab there is nothing to place, so the caller gets a null label and has to allow
    // for it; a missing text, below, still yields a label.
    EXPECT_TRUE(spawner_->Spawn({0, 0}, false).IsNull());
    EXPECT_TRUE(log_->Contains(LogType::Error, "miss label prefab is missing"));

    spawner_->hitPrefab = Prefabs::Register("bare", [] { return GameObject::Create("bare"); });
    EXPECT_TRUE(spawner_->Spawn({0, 0}, true)) << "placed and timed even without a text";
    EXPECT_TRUE(log_->Contains(LogType::Warning, "'bare' has no text element"));
}

TEST_F(CellLabelSpawnerTest, InstanceFindsAnInactiveSpawnerAndCanBeReplaced) {
    spawner_->gameObject().SetActive(false);
    EXPECT_EQ(CellLabelSpawner::Instance(), spawner_);
    Ref<CellLabelSpawner> other = GameObject::Create("Other")->AddComponent<CellLabelSpawner>();
    // A second spawner in the scene does not displace the one already found; only SetInstance
    // does.
    EXPECT_EQ(CellLabelSpawner::Instance(), spawner_) << "cached";
    CellLabelSpawner::SetInstance(other);
    EXPECT_EQ(CellLabelSpawner::Instance(), other);
    // Destroyed immediately, so that the cached reference is already dead at the next call, with
    // no frame in between. Instance must then fall back to the remaining spawner, which is still
    // inactive.
    DestroyImmediate(other->gameObjectRef());
    EXPECT_EQ(CellLabelSpawner::Instance(), spawner_);
}

TEST_F(CellLabelSpawnerTest, StartLoadsTheLocalizedTextsAndKeepsOnesWithoutAKey) {
    // Set before the first frame, because the spawner reads its texts when it starts. Only the hit
    // key has an answer, so the miss text must keep the value from SetUp.
    CellLabelSpawner::SetTextLookup([](std::string_view key) -> std::optional<std::string> {
        if (key == CellLabelSpawner::kHitTextKey) return "Bravo";
        return std::nullopt;
    });
    Engine::RunFrame();
    EXPECT_EQ(spawner_->hitText, "Bravo");
    EXPECT_EQ(spawner_->missText, "Missed");
}

}  // namespace
}  // namespace quorvel
