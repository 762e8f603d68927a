// Ball view: hop heights, the blend into a late correction, pickup hand-over and the break.
#include "core/ball/ball_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/random/random.h"
#include "fx/character/ball_break_effect.h"
#include "tests/core/ball/ball_scene.h"

namespace quorvel {
namespace {

using testing::B;
using testing::S;

// Checks the ball view's vertical position, its single pending pickup and its break effect on a
// board with one row of blocks. Play is never started here, so the ball rests on the start block
// until a test hands the view a path or breaks it directly. With the hop curve constant at 1, a
// path held at its start shows the record's height times 90, less the 12-unit intro offset, so
// positions can be compared with plain numbers.
class BallViewTest : public testing::BallSceneTest {
  protected:
    void SetUp() override {
        // Both values must be set before the base SetUp, which reboots the engine with frame_ and
        // registers the curve table built from hopCurve_.
        frame_ = 1.0 / 60.0;
        hopCurve_ = AnimationCurve::Constant(0, 1, 1);  // the hop is the record's full height
        BallSceneTest::SetUp();
        Place({{0, 0, 0, 0}, {S, B, B, B}});
    }
};

TEST_F(BallViewTest, HopHeightGrowsWithTheRowsCrossed) {
    struct Case {
        MoveKind kind;
        int landingRow;  // the ball stands on row 0
        float height;
    };
    // Jumps to rows 8 and 30 both expect 6, which pins the upper limit of the height. The launch
    // to row 7 goes 6/7 of the way from 1 to 6, about 5.29, and is scaled by 0.4 to about 2.11.
    const Case cases[] = {
        {MoveKind::Hop, 0, 1.0f},
        {MoveKind::HopDown, -1, 1.23f},
        {MoveKind::Jump, 8, 6.0f},
        {MoveKind::Jump, 30, 6.0f},
        {MoveKind::Launch, 7, Mathf::Lerp(1.0f, 6.0f, 6.0f / 7.0f) * 0.4f},
    };
    for (const Case& c : cases) {
        MoveRecord record = View().MakeMoveRecord(c.kind, GridPoint(0, 0), c.landingRow);
        EXPECT_FLOAT_EQ(record.height, c.height) << ToInt(c.kind) << " to row " << c.landingRow;
    }
}

TEST_F(BallViewTest, PlacedBallRestsOnItsCellLessTheIntroOffset) {
    EXPECT_EQ(mover_->GetLandingCell(), GridPoint(0, 0));
    Engine::RunFrames(3);
    // Column 0, row 0 adds nothing to the position, so y is the offset alone; the frames run
    // before it show that the ball does not drift while play has not begun.
    EXPECT_EQ(View().transform().localPosition(), Vector3(0.0f, -12.0f, 0.0f));
    EXPECT_EQ(View().GroundX(), 0.0f);
}

TEST_F(BallViewTest, LateCorrectionBlendsInOverTheBlendTime) {
    for (float blendTime : {0.15f, 0.01f}) {
        SCOPED_TRACE(blendTime);
        // The two blend times lie on either side of a frame: 0.15 s spans nine frames of 1/60 s,
        // while 0.01 s is over within one.
        View().blendTime = blendTime;
        clock_->StartClock();  // time runs, the director stays in its starting state
        Engine::RunFrames(2);
        // Beat length 0 holds both records at their start: only their heights differ.
        View().SetPath(MoveKind::Hop, GridPoint(0, 0), 1, 0, false, 0.0f, 0.0f);
        Engine::RunFrames(3);
        EXPECT_FLOAT_EQ(View().transform().localPosition().y, 90.0f - 12.0f);
        // The climb to row 8 has height 6, so the target moves from 78 to 6 * 90 - 12 = 528, and
        // the view must blend there instead of jumping.
        View().SetPath(MoveKind::Climb, GridPoint(0, 0), 1, 8, true, 0.0f, 0.0f);
        EXPECT_TRUE(View().IsBlending());
        Engine::RunFrames(3);
        const float corrected = 6.0f * 90.0f - 12.0f;
        // Three frames are 0.05 s, a third of the long blend, so y is still well short of 528.
        // Nine more make 0.2 s, past its end. The short blend has already finished and needs no
        // extra frames.
        if (blendTime > 0.01f) {
            EXPECT_LT(View().transform().localPosition().y, 300.0f);
            Engine::RunFrames(9);
        }
        EXPECT_FLOAT_EQ(View().transform().localPosition().y, corrected);
        clock_->StopClock();
    }
}

TEST_F(BallViewTest, NewPendingPickupHandsTheEarlierOneOverAtOnce) {
    std::vector<GridPoint> reached;
    director_->PickupReached.Add([&](const CellRef& cell) { reached.push_back(cell->position); });
    auto first = grid_->GetCell(1, 0);
    auto second = grid_->GetCell(2, 0);
    first->pickup = std::make_shared<CellPickup>(0);
    second->pickup = std::make_shared<CellPickup>(0);
    View().SetPendingPickup(first, 0.9f);
    EXPECT_TRUE(reached.empty());
    // No frame runs between the two calls, so the report for the first cell must come from this
    // call itself and not from a later update. The second cell then takes its place as the pending
    // one.
    View().SetPendingPickup(second, 0.9f);
    EXPECT_EQ(reached, std::vector<GridPoint>{GridPoint(1, 0)});
    EXPECT_EQ(View().PendingPickup(), second);
}

TEST_F(BallViewTest, BreakTiltsTheEffectAndSinksTheCharacterAndTheReleasedPiece) {
    // A fixed seed keeps the random tilt the same on every run, so the check that it differs from
    // identity cannot fail by chance.
    Random::InitState(7);
    Ref<GameObject> pieceObject;
    Ref<Prefab> effect = Prefabs::Register("test-break", [&] {
        Ref<GameObject> root = GameObject::Create("Break");
        Ref<BallBreakEffect> e = root->AddComponent<BallBreakEffect>();
        e->tiltPartA = GameObject::Create("Tilt A");
        e->tiltPartB = GameObject::Create("Tilt B");
        e->tiltPartA->transform().SetParent(&root->transform(), false);
        e->tiltPartB->transform().SetParent(&root->transform(), false);
        Ref<GameObject> holder = GameObject::Create("Holder");
        holder->transform().SetParent(&root->transform(), false);
        // Stored outside the factory so that the test can climb from the piece to its holder and
        // on to the effect's root.
        pieceObject = GameObject::Create("Piece");
        pieceObject->transform().SetParent(&holder->transform(), false);
        e->pieces.push_back(pieceObject->AddComponent<SpriteRenderer>());
        return root;
    });
    View().breakEffectPrefab = effect;
    View().sinkTime = 0.5f;
    Engine::RunFrames(2);
    Transform& character = View().character()->transform();
    const Vector3 characterStart = character.position();

    View().Break();
    // The view is disabled at once, yet the sinking checked below still has to complete, so it
    // must not depend on the view staying enabled.
    EXPECT_FALSE(View().enabled());
    ASSERT_TRUE(pieceObject);
    Transform& holder = *pieceObject->transform().parent();
    Transform& root = *holder.parent();
    // Moved beside the character, first among its siblings, both tilt parts turned alike.
    EXPECT_EQ(root.parent(), character.parent());
    EXPECT_EQ(root.GetSiblingIndex(), 0);
    Transform& a = *root.Find("Tilt A");
    Transform& b = *root.Find("Tilt B");
    EXPECT_TRUE(a.localRotation() == b.localRotation());
    EXPECT_FALSE(a.localRotation() == Quaternion::identity());
    const Vector3 holderStart = holder.position();

    // The sinking ends at 0.3 + 0.5 = 0.8 s, so one second leaves a margin and both drops can be
    // compared with the full 100 units.
    Engine::RunSeconds(1.0);  // released after 0.3 s, sunk 0.5 s later
    EXPECT_EQ(character.position(), characterStart - Vector3(0.0f, 100.0f, 0.0f));
    EXPECT_EQ(holder.position(), holderStart - Vector3(0.0f, 100.0f, 0.0f));
    EXPECT_FALSE(View().animator()->enabled());
}

}  // namespace
}  // namespace quorvel
