// Paths: control points, the curve through its points, chord length, placing on a path, and the path
// and line drawing as gizmo lines.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/gizmos.h"
#include "tests/fx/tween/tween_fixture.h"

namespace quorvel {
namespace {

using testing::TweenTest;

// The drawn lines and the current colour are shared by the whole program, so they are cleared on
// both sides of each test; otherwise the line counts would include what an earlier test drew.
class TweenPathTest : public TweenTest {
  protected:
    void SetUp() override {
        TweenTest::SetUp();
        Gizmos::Clear();
    }
    void TearDown() override {
        Gizmos::Clear();
        TweenTest::TearDown();
    }
};

// One distance in place of three axis checks, for points that come out of the curve arithmetic.
float Gap(Vector3 a, Vector3 b) {
    return Vector3::Distance(a, b);
}

TEST_F(TweenPathTest, TheCurvePassesEveryPointAndAClosedPathIsSmoothThroughItsJoint) {
    const std::vector<Vector3> path = {{0, 0, 0}, {3, 1, 0}, {4, 5, 2}, {-1, 6, 0}};
    // Every section gets an equal share of the fraction, whatever its length: four points make
    // three sections, so point k lies at k / 3.
    for (std::size_t k = 0; k < path.size(); ++k)
        EXPECT_LT(Gap(TweenEngine::PointOnPath(path, static_cast<float>(k) / 3.0f), path[k]), 1e-4f) << k;

    const std::vector<Vector3> line = {{0, 0, 0}, {8, 0, 0}};  // mirrored ends: uniform speed
    EXPECT_LT(Gap(TweenEngine::PointOnPath(line, 0.25f), {2, 0, 0}), 1e-5f);
    // Points evenly spaced on a line give a straight curve, so its chords add up to the plain
    // distance of 6.
    EXPECT_NEAR(TweenEngine::MeasurePath(std::vector<Vector3>{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}}),
                6.0f, 1e-3f);

    // Leaving the joint goes the way arriving did when the path closes; not when it nearly does.
    auto turnAtJoint = [](const std::vector<Vector3>& p) {
        const Vector3 out =
            (TweenEngine::PointOnPath(p, 0.001f) - TweenEngine::PointOnPath(p, 0.0f)).normalized();
        const Vector3 in =
            (TweenEngine::PointOnPath(p, 1.0f) - TweenEngine::PointOnPath(p, 0.999f)).normalized();
        return Vector3::Dot(out, in);
    };
    const std::vector<Vector3> loop = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
    // The last point misses the first by 0.5, which is enough to count as open: the curve leaves
    // along +x and arrives along -y, so the product is near 0.
    const std::vector<Vector3> open = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0.5f, 0}};
    EXPECT_GT(turnAtJoint(loop), 0.999f);
    EXPECT_LT(turnAtJoint(open), 0.5f);
    // A closed path leads in from its last point but one, (0, 10, 0); an open one from the
    // mirrored second point, 2 * 0 - 10 = -10.
    EXPECT_EQ(TweenEngine::MakeControlPoints(loop).front(), Vector3(0, 10, 0));
    EXPECT_EQ(TweenEngine::MakeControlPoints(open).front(), Vector3(-10, 0, 0));
}

TEST_F(TweenPathTest, TransformPathsAreReadAtTheCallAndPuttingOnAPathSetsTheWorldPosition) {
    Ref<GameObject> a = Make("A", {0, 0, 0});
    Ref<GameObject> b = Make("B", {0, 4, 0});
    const std::vector<Ref<Transform>> path = {Ref<Transform>::FromThis(&a->transform()),
                                              Ref<Transform>::FromThis(&b->transform())};
    EXPECT_NEAR(TweenEngine::MeasurePath(path), 4.0f, 1e-3f);
    // The same list of transforms now measures 10, so no length or position is kept between calls.
    b->transform().SetPosition({0, 10, 0});
    EXPECT_NEAR(TweenEngine::MeasurePath(path), 10.0f, 1e-3f);

    Ref<GameObject> parent = Make("Parent", {100, 0, 0});
    Ref<GameObject> rider = Make("Rider");
    // The parent sits at x = 100: writing the point as a local position would put the rider at x =
    // 100 instead of 0.
    rider->transform().SetParent(&parent->transform(), false);
    TweenEngine::PutOnPath(*rider, path, 0.5f);
    EXPECT_LT(Gap(rider->transform().position(), {0, 5, 0}), 1e-4f);
    EXPECT_EQ(rider->transform().localScale(), Vector3(1, 1, 1));

    // Too short a path, or a fraction below 0, is an error and changes nothing.
    EXPECT_TRUE(TweenEngine::MakeControlPoints(std::vector<Vector3>{{1, 1, 1}}).empty());
    EXPECT_TRUE(log_->Contains(LogType::Error, "two points or more"));
    TweenEngine::PutOnPath(*rider, path, -0.1f);
    EXPECT_TRUE(log_->Contains(LogType::Error, "fraction"));
    // The rider still stands at the middle of the path from the earlier call, so the refused
    // fraction moved nothing.
    EXPECT_LT(Gap(rider->transform().position(), {0, 5, 0}), 1e-4f);
}

TEST_F(TweenPathTest, LinesAndPathsAreDrawnAsGizmoLinesAndHandlesOnlySaySo) {
    const std::vector<Vector3> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    TweenEngine::DrawLine(points, Color::red());
    // Three points make two lines; the last is not joined back to the first.
    ASSERT_EQ(Gizmos::lines().size(), 2u);
    EXPECT_EQ(Gizmos::lines()[1].to, Vector3(1, 1, 0));
    EXPECT_EQ(Gizmos::lines()[1].color, Color::red());

    Gizmos::Clear();
    TweenEngine::DrawPathGizmos(points);
    ASSERT_EQ(Gizmos::lines().size(), 60u);  // 20 pieces a point
    EXPECT_EQ(Gizmos::lines()[0].color, Color::white());
    // Each piece is drawn from the newly reached point back to the one before, so the path's end
    // is the last line's from, not its to.
    EXPECT_LT(Gap(Gizmos::lines().back().from, {1, 1, 0}), 1e-4f);

    Gizmos::Clear();
    Gizmos::SetColor(Color::green());
    TweenEngine::DrawPath(std::vector<Vector3>{});  // nothing, the colour untouched
    EXPECT_EQ(Gizmos::color(), Color::green());
    Ref<GameObject> a = Make("A", {0, 0, 0});
    Ref<GameObject> b = Make("B", {2, 0, 0});
    TweenEngine::DrawLineGizmos(
        {Ref<Transform>::FromThis(&a->transform()), Ref<Transform>::FromThis(&b->transform())},
        Color::blue());
    // The list was not cleared after the empty path, so a count of 1 also shows that the empty
    // path drew nothing.
    ASSERT_EQ(Gizmos::lines().size(), 1u);
    EXPECT_EQ(Gizmos::lines()[0].to, Vector3(2, 0, 0));

    Gizmos::Clear();
    LogCapture log;
    TweenEngine::DrawLineHandles(points);
    TweenEngine::DrawPathHandles(points);
    EXPECT_TRUE(Gizmos::lines().empty());
    // Every piece that would have been a line logs one error instead: 2 for the line through three
    // points and 3 * 20 = 60 for the path.
    EXPECT_EQ(log.Count(LogType::Error), 2u + 60u);
}

}  // namespace
}  // namespace quorvel
