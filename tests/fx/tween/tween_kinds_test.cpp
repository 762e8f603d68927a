// What every kind does to its target: travel (straight, by an offset, along a path), resize, turn, face,
// jitter, kick, free values, tints over a tree, sound levels and one-shot sounds; and the from-forms.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/light.h"
#include "engine/render/screen_text.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "tests/fx/tween/tween_fixture.h"

namespace quorvel {
namespace {

using testing::MessageLog;
using testing::TweenTest;
namespace K = TweenKey;

using TweenKindsTest = TweenTest;

// Compares axis by axis, so a failure names the axis. It serves results that pass through rotation
// or curve arithmetic; ends that the engine writes exactly are compared with EXPECT_EQ instead.
void ExpectNear(Vector3 got, Vector3 want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Gives a nested braced list a definite type, which it needs to stand as one value among the mixed
// keys and values handed to Args.
std::vector<Vector3> Points(std::initializer_list<Vector3> p) {
    return p;
}

TEST_F(TweenKindsTest, StraightTravelGoesWhereTheTableSaysAsReadAtTheFirstStart) {
    Ref<GameObject> go = Make("Go", {1, 1, 1});
    Ref<GameObject> marker = Make("Marker", {3, 4, 0});
    marker->transform().SetLocalScale({2, 2, 2});
    // No tween reads the marker again after this call, so the table must already hold what it
    // needs from it.
    TweenArgs toMarker = Args({"place", Ref<Transform>::FromThis(&marker->transform()), "duration", 0.5f});
    TweenEngine::TravelTo(*go, toMarker);
    // The transform became plain values at the call: all three, though travel reads only the position.
    const TweenArgs& listed = *TweenEngine::runningTweens.front();
    EXPECT_EQ(*listed.Get<Vector3>(K::kPlace), Vector3(3, 4, 0));
    EXPECT_EQ(*listed.Get<Vector3>(K::kScaling), Vector3(2, 2, 2));
    EXPECT_TRUE(listed.Contains(K::kAngles));
    // Moving the marker now would drag the end to (9, 9, 9) if the tween still followed it; the
    // host must stop at (3, 4, 0).
    marker->transform().SetPosition({9, 9, 9});
    Engine::RunSeconds(1.0);
    EXPECT_EQ(go->transform().position(), Vector3(3, 4, 0));

    // An axis that the table leaves out keeps the host's own value: x stays 3 and z stays 0 from
    // the travel before, and only y goes to 7.
    TweenArgs upOnly = Args({"valy", 7.0f, "duration", 0.5f});
    TweenEngine::TravelTo(*go, upOnly);
    Engine::RunSeconds(1.0);
    EXPECT_EQ(go->transform().position(), Vector3(3, 7, 0));

    // Pace sets the time from the distance, whatever the duration says.
    TweenArgs paced = Args({"place", Vector3(3, 7, 10), "pace", 5.0f, "duration", 0.25f});
    // From (3, 7, 0) to (3, 7, 10) is 10 units, and 10 / 5 gives 2 s in place of the 0.25 s in the
    // table. The check follows one frame, by which time the tween has started and worked this out.
    TweenEngine::TravelTo(*go, paced);
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(TweenOn(*go)->duration(), 2.0f);
}

TEST_F(TweenKindsTest, OffsetTravelMovesAlongTheHostsOwnAxesOrTheWorlds) {
    struct Case {
        const char* variant;
        Space space;
        Vector3 end;
    };
    // With forward on +x, an extent of (0, 0, 5) in the host's own space ends at (5, 0, 0), while
    // in world space it ends at (0, 0, 5) and the rotation plays no part. Both variants must agree
    // on the host's own axes.
    for (const Case c : {Case{"offset", Space::Self, {5, 0, 0}}, Case{"multiple", Space::Self, {5, 0, 0}},
                         Case{"offset", Space::World, {0, 0, 5}}}) {
        Ref<GameObject> go = Make("Go");
        go->transform().SetEulerAngles({0, 90, 0});  // forward is now +x
        TweenArgs args = Args({"extent", Vector3(0, 0, 5), "coordspace", c.space, "duration", 0.5f});
        if (std::string(c.variant) == "offset")
            TweenEngine::TravelOffset(*go, args);
        else
            TweenEngine::TravelMultiple(*go, args);
        // The first frame applies progress 0, so a 0.5 s tween needs three frames (0, 0.25, 0.5);
        // running 1 s leaves room to spare. The same margin is used throughout these tests.
        Engine::RunSeconds(1.0);
        ExpectNear(go->transform().position(), c.end);
    }
}

TEST_F(TweenKindsTest, PathTravelBuildsMirroredOrWrappedControlsAndMeasuresItsChords) {
    struct Case {
        const char* what;
        Vector3 host;
        std::vector<Vector3> route;
        bool fromHere;
        std::vector<Vector3> controls;
    };
    // An open route gets a mirrored point at each end: 2 * 0 - 10 = -10 in front and 2 * 10 - 0 =
    // 20 behind. With the host at 5 and routefromhere set, its place is put in front first, so the
    // lead-in becomes 2 * 5 - 0 = 10. A closed route wraps instead: the last point but one, (10,
    // 10, 0), leads in and the second, (10, 0, 0), leads out.
    const Case cases[] = {
        {"host at the start",
         {0, 0, 0},
         {{0, 0, 0}, {10, 0, 0}},
         true,
         {{-10, 0, 0}, {0, 0, 0}, {10, 0, 0}, {20, 0, 0}}},
        {"host elsewhere",
         {5, 0, 0},
         {{0, 0, 0}, {10, 0, 0}},
         true,
         {{10, 0, 0}, {5, 0, 0}, {0, 0, 0}, {10, 0, 0}, {20, 0, 0}}},
        {"not from here",
         {5, 0, 0},
         {{0, 0, 0}, {10, 0, 0}},
         false,
         {{-10, 0, 0}, {0, 0, 0}, {10, 0, 0}, {20, 0, 0}}},
        {"closed",
         {0, 0, 0},
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}},
         true,
         {{10, 10, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}, {10, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<GameObject> go = Make("Go", c.host);
        TweenArgs args = Args({"route", c.route, "routefromhere", c.fromHere, "duration", 0.5f});
        TweenEngine::TravelTo(*go, args);
        // The control points are built when the tween starts, so one frame has to pass before they
        // can be read.
        Engine::RunFrame();
        Ref<TweenEngine> tween = TweenOn(*go);
        ASSERT_TRUE(tween && tween->pathSpline());
        // Exact equality holds because the controls are sums and doubles of small whole numbers,
        // which floats represent without rounding.
        EXPECT_EQ(tween->vectors(), c.controls);
        Engine::RunSeconds(1.0);
        ExpectNear(go->transform().position(), c.route.back());  // the spline's end
    }
    // The length for the pace counts the lead-in and lead-out of the controls: -10 to 20 here.
    Ref<GameObject> go = Make("Paced");
    TweenArgs paced = Args({"route", Points({{0, 0, 0}, {10, 0, 0}}), "pace", 10.0f});
    TweenEngine::TravelTo(*go, paced);
    Engine::RunFrame();
    // The controls span 30 units, and 30 / 10 gives 3 s. The route alone, from 0 to 10, would have
    // given 1 s. The host stands on the first point, so no further point is added in front.
    EXPECT_NEAR(TweenOn(*go)->duration(), 3.0f, 1e-3f);
    // Facing along the way: the point ahead is written for the facepoint follower, which turns to it.
    TweenArgs facing = Args({"route", Points({{0, 0, 0}, {10, 0, 0}}), "faceroute", true, "routelead", 0.5f,
                             "duration", 1.0f, "easing", TweenEase::Linear});
    Ref<GameObject> walker = Make("Walker");
    TweenEngine::TravelTo(*walker, facing);
    Engine::RunFrame();  // applied at 0: the point half way along
    // With the tween at 0 and a lead of 0.5, the point looked at lies at fraction 0.5 of a line
    // from 0 to 10, which is x = 5. It is written back into the tween's own table under the
    // facepoint key.
    ExpectNear(*TweenOn(*walker)->args().Get<Vector3>(K::kFacePoint), {5, 0, 0});
    ExpectNear(walker->transform().forward(), {1, 0, 0}, 1e-2f);
}

TEST_F(TweenKindsTest, ResizeTakesAnEndScaleAMultipleOrAnOffset) {
    Ref<GameObject> sized = Make("Sized");
    sized->transform().SetLocalScale({5, 6, 7});
    Ref<GameObject> parent = Make("Parent");
    parent->transform().SetLocalScale({10, 10, 10});
    // The two sizes are kept apart on purpose: a tween that read the world size would end at (50,
    // 60, 70), and the second case expects the local (5, 6, 7).
    sized->transform().SetParent(&parent->transform(), false);  // world size 50 x 60 x 70, local 5 x 6 x 7
    using Launch = void (*)(GameObject&, TweenArgs&);
    struct Case {
        const char* what;
        Launch launch;
        std::vector<TweenValue> pairs;
        Vector3 start, end;
    };
    // A multiple scales the start, so valx 2 takes x from 1 to 2 and leaves y at 3, since axes not
    // named count as unchanged. An offset adds to the start, 1 + 1 = 2 on each axis.
    const Case cases[] = {
        {"to a scale",
         [](GameObject& g, TweenArgs& a) { TweenEngine::ResizeTo(g, a); },
         {"scaling", Vector3(2, 2, 2)},
         {1, 1, 1},
         {2, 2, 2}},
        {"to a transform's local scale",
         [](GameObject& g, TweenArgs& a) { TweenEngine::ResizeTo(g, a); },
         {"scaling", Ref<Transform>::FromThis(&sized->transform())},
         {1, 1, 1},
         {5, 6, 7}},
        {"by a multiple on one axis",
         [](GameObject& g, TweenArgs& a) { TweenEngine::ResizeMultiple(g, a); },
         {"valx", 2.0f},
         {1, 3, 1},
         {2, 3, 1}},
        {"by an offset",
         [](GameObject& g, TweenArgs& a) { TweenEngine::ResizeOffset(g, a); },
         {"extent", Vector3(1, 1, 1)},
         {1, 1, 1},
         {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<GameObject> go = Make("Go");
        go->transform().SetLocalScale(c.start);
        TweenArgs args = Args(c.pairs);
        c.launch(*go, args);
        // None of the tables names a duration, so each tween runs for the engine's default time,
        // and this wait has to outlast it.
        Engine::RunSeconds(1.5);
        EXPECT_EQ(go->transform().localScale(), c.end);
    }
}

TEST_F(TweenKindsTest, TurnsGoTheShortWayToAnAngleAndAllTheWayRoundByTurns) {
    struct Case {
        float from, to, end;
    };
    // The end is rewritten so that it lies at most half a turn from the start. From 350 to 10 the
    // raw difference of -340 becomes +20, hence 370; exactly 180 stays as it is; 181 is shorter
    // the other way round, hence -179.
    for (const Case c : {Case{350, 10, 370}, Case{0, 180, 180}, Case{0, 181, -179}}) {
        Ref<GameObject> go = Make("Go");
        go->transform().SetEulerAngles({0, c.from, 0});
        TweenArgs args = Args({"angles", Vector3(0, c.to, 0), "duration", 1.0f, "easing", TweenEase::Linear});
        TweenEngine::TurnTo(*go, args);
        // The three frames apply 0, 0.25 and 0.5 of a 1 s tween, and linear easing makes the
        // middle of the time the middle of the angle.
        Engine::RunFrames(3);  // half way
        Ref<TweenEngine> tween = TweenOn(*go);
        // The second stored vector is the end after it has been rewritten, not the angle that the
        // table asked for.
        EXPECT_NEAR(tween->vectors()[1].y, c.end, 1e-3f) << c.from << " to " << c.to;
        // The midpoint is brought into 0 to 360 as Euler angles are read: (350 + 370) / 2 = 360
        // becomes 0, and (0 - 179) / 2 = -89.5 becomes 270.5.
        const float half = Mathf::Repeat((c.from + c.end) / 2.0f, 360.0f);
        // The comparison goes through DeltaAngle because a reading such as 359.99 is close to 0
        // although the plain difference is almost 360.
        EXPECT_NEAR(Mathf::DeltaAngle(go->transform().eulerAngles().y, half), 0.0f, 1e-2f)
            << c.from << " to " << c.to;
    }
    // By whole turns: half a turn half way, and round to where it began.
    Ref<GameObject> spinner = Make("Spinner");
    // Here the extent counts whole turns, so 1 on y means 360 degrees. The shortest-way rule must
    // not apply, or the spinner would not move at all.
    TweenArgs spin = Args({"extent", Vector3(0, 1, 0), "duration", 1.0f, "easing", TweenEase::Linear});
    TweenEngine::TurnMultiple(*spinner, spin);
    Engine::RunFrames(3);
    EXPECT_NEAR(spinner->transform().eulerAngles().y, 180.0f, 1e-2f);
    // These frames apply 0.75 and 1, with one left over after the end.
    Engine::RunFrames(3);
    EXPECT_NEAR(Mathf::DeltaAngle(spinner->transform().eulerAngles().y, 0.0f), 0.0f, 1e-2f);
    Ref<GameObject> quarter = Make("Quarter");
    // Unlike the turns above, an offset is given in degrees: 90 is a quarter turn.
    TweenArgs by90 = Args({"valy", 90.0f, "duration", 0.5f});
    TweenEngine::TurnOffset(*quarter, by90);
    Engine::RunSeconds(1.0);
    EXPECT_NEAR(quarter->transform().eulerAngles().y, 90.0f, 1e-3f);
}

// From the origin, looking at (5, 0, 0) means a yaw of 90 and a pitch of 0. The starting pitch of
// 10 shows the difference: it is levelled out when free and kept when locked.
TEST_F(TweenKindsTest, FaceTurnsOverTheStepsAndALockedAxisKeepsTheOthers) {
    for (const bool locked : {false, true}) {
        Ref<GameObject> go = Make("Go");
        go->transform().SetEulerAngles({10, 0, 0});
        TweenArgs args = Args({"facepoint", Vector3(5, 0, 0), "duration", 0.5f});
        // The key names the one axis that may still turn, not one that is held: with valy, y goes
        // to 90 while x stays at 10.
        if (locked) args.Set(K::kLockAxis, std::string(K::kValY));
        TweenEngine::FaceTo(*go, args);
        Engine::RunFrame();  // generated and applied at 0: nothing shows yet
        ExpectNear(go->transform().eulerAngles(), {10, 0, 0}, 1e-3f);
        Engine::RunSeconds(1.0);
        const Vector3 e = go->transform().eulerAngles();
        EXPECT_NEAR(e.y, 90.0f, 1e-2f);
        EXPECT_NEAR(e.x, locked ? 10.0f : 0.0f, 1e-2f) << "locked " << locked;
    }
}

TEST_F(TweenKindsTest, JitterShrinksToRestAndKickSwingsBackToRest) {
    Ref<GameObject> shaken = Make("Shaken");
    TweenArgs jitter = Args({"valx", 0.2f, "duration", 2.0f});
    TweenEngine::JitterScale(*shaken, jitter);
    float widest = 0.0f;
    for (int frame = 0; frame < 8; ++frame) {
        Engine::RunFrame();
        const Vector3 s = shaken->transform().localScale();
        // Each frame is 0.25 s of a 2 s tween, or 0.125 of progress. At frame 4 half the time has
        // gone and the scale may stray by no more than 0.2 * 0.5 = 0.1 from its rest at 1.
        const float bound = 0.2f * (1.0f - frame * 0.125f);  // the amplitude left at this frame's progress
        EXPECT_LE(std::fabs(s.x - 1.0f), bound + 1e-6f) << frame;
        widest = std::max(widest, std::fabs(s.x - 1.0f));
        // An axis without amplitude must stay exactly at rest, so no tolerance is given.
        EXPECT_EQ(s.y, 1.0f);
        EXPECT_EQ(s.z, 1.0f);
    }
    // Without this check a jitter that never moved would satisfy every bound above. The fixture's
    // fixed seed keeps the outcome the same on each run.
    EXPECT_GT(widest, 0.0f);
    // The loop stopped at progress 0.875; this ninth frame reaches 1, where the scale has to be
    // exactly the rest value again.
    Engine::RunFrame();
    EXPECT_EQ(shaken->transform().localScale(), Vector3(1, 1, 1));

    Ref<GameObject> kicked = Make("Kicked");
    TweenArgs kick = Args({"extent", Vector3(0, 2, 0), "duration", 1.0f, "easing", TweenEase::Linear});
    TweenEngine::KickPosition(*kicked, kick);
    // The table asks for linear easing, but a kick follows its own curve and drops the request
    // already at the call, before a frame has run.
    EXPECT_EQ(TweenOn(*kicked)->easeKind(), TweenEase::None);
    Engine::RunFrames(3);  // applied at 0.5
    EXPECT_NEAR(kicked->transform().position().y, TweenEngine::KickCurve(2.0f, 0.5f), 1e-6f);
    // The line before only shows that the tween uses KickCurve; this number also pins the curve
    // itself, which has swung past rest to the negative side half way through.
    EXPECT_NEAR(kicked->transform().position().y, -0.054f, 1e-3f);
    // A kick adds to other motion of its host; a jitter pins the host to its rest.
    kicked->transform().Translate({0, 0, 3}, Space::World);
    // The kick applies only its change since the last frame, so y returns to 0 while the 3 units
    // added along z from outside remain.
    Engine::RunSeconds(1.0);
    ExpectNear(kicked->transform().position(), {0, 0, 3}, 1e-5f);
    Ref<GameObject> pinned = Make("Pinned");
    // An amplitude of zero leaves the pinning as the only thing that can move the host. The frame
    // that follows lets the tween record its rest before the host is pushed away.
    TweenEngine::JitterPosition(*pinned, Vector3(0, 0, 0), 1.0f);
    Engine::RunFrame();
    pinned->transform().SetPosition({4, 4, 4});
    Engine::RunFrame();
    EXPECT_EQ(pinned->transform().position(), Vector3(0, 0, 0));
}

TEST_F(TweenKindsTest, FreeValuesOfEveryTypeReachTheirEnd) {
    Ref<GameObject> go = Make("Go");
    Ref<MessageLog> log = go->AddComponent<MessageLog>();
    std::vector<TweenValue> got;
    // MessageLog::Listen keeps the value of floats and strings only and would record just the name
    // for these types, so the handler here is registered directly and stores them as TweenValue.
    log->RegisterMessage("OnValue", [&got](const std::any& arg) {
        if (auto v = std::any_cast<Vector2>(&arg)) got.push_back(*v);
        if (auto v = std::any_cast<Vector3>(&arg)) got.push_back(*v);
        if (auto v = std::any_cast<Rect>(&arg)) got.push_back(*v);
        if (auto v = std::any_cast<Color>(&arg)) got.push_back(*v);
    });
    const std::pair<TweenValue, TweenValue> ranges[] = {
        {Vector2(0, 0), Vector2(2, 4)},
        {Vector3(1, 1, 1), Vector3(3, 3, 3)},
        {Rect(0, 0, 1, 1), Rect(2, 2, 3, 3)},
        {Color::black(), Color::white()},
    };
    for (const auto& [start, end] : ranges) {
        // One listener serves all the ranges, so the values of the previous range must go before
        // front() and back() are read.
        got.clear();
        TweenArgs args = Args({"startvalue", start, "endvalue", end, "stepmsg", "OnValue", "duration", 0.5f});
        TweenEngine::FreeValue(*go, args);
        Engine::RunSeconds(1.0);
        // Stops here if too few messages came, because front() and back() on an empty vector are
        // undefined.
        ASSERT_GE(got.size(), 2u);
        // The first message carries the start because the first frame applies progress 0, and the
        // last carries the end exactly, with no rounding left from the interpolation.
        EXPECT_EQ(got.front(), start);
        EXPECT_EQ(got.back(), end);
    }
}

TEST_F(TweenKindsTest, TintsSpreadOverTheTreeWithQuietCopiesAndReachEveryColouredPart) {
    Ref<GameObject> root = Make("Root");
    Ref<Light> light = root->AddComponent<Light>();
    Ref<MessageLog> heard = root->AddComponent<MessageLog>();
    heard->Listen("OnTinted");
    Ref<GameObject> a = Make("A");
    Ref<GameObject> b = Make("B");
    Ref<GameObject> c = Make("C");
    a->transform().SetParent(&root->transform());
    b->transform().SetParent(&root->transform());
    c->transform().SetParent(&a->transform());
    Ref<SpriteRenderer> sprite = a->AddComponent<SpriteRenderer>();
    // Several materials on one renderer show that a tint writes all of them. The second starts
    // blue, so the tints set out from different colours and must still meet at red.
    sprite->SetMaterials({Material::Create("one"), Material::Create("two"), Material::Create("three")});
    sprite->materials()[1]->SetColor(Color(0, 0, 1, 1));
    Ref<Image> image = b->AddComponent<Image>();
    Ref<MessageLog> childHeard = c->AddComponent<MessageLog>();
    childHeard->Listen("OnTinted");  // c has nothing coloured: its tween writes nothing
    // The finishing message is directed at c, where each copy of the table that still carried it
    // would add another entry to the log.
    TweenArgs args = Args({"tint", Color::red(), "duration", 0.5f, "donemsg", "OnTinted", "donemsghost", c});
    TweenEngine::TintTo(*root, args);
    // One tween for each object in the tree: root, a, b and c, although c has nothing to colour.
    // All but the root's are marked as copies, which gives the 3 below.
    EXPECT_EQ(TweenEngine::CountTweens(), 4);
    int copies = 0;
    for (const auto& table : TweenEngine::runningTweens)
        copies += table->Contains(K::kChildCopy) ? 1 : 0;
    EXPECT_EQ(copies, 3);
    Engine::RunSeconds(1.0);
    EXPECT_EQ(light->color(), Color::red());
    for (const Ref<Material>& m : sprite->materials())
        EXPECT_EQ(m->color(), Color::red());
    EXPECT_EQ(image->color(), Color::red());
    EXPECT_EQ(childHeard->calls, std::vector<std::string>{"OnTinted"});  // the root's message only

    // Without children only the host; a colour property other than the main one is left to the tint.
    TweenArgs alone = Args({"tint", Color::green(), "withchildren", false, "colourproperty", "emissionColour",
                            "duration", 0.25f});
    TweenEngine::TintTo(*a, alone);
    // The host a has the child c, so a count of 1 shows that withchildren false kept the tint from
    // spreading.
    EXPECT_EQ(TweenEngine::CountTweens(), 1);
    Engine::RunSeconds(1.0);
    EXPECT_EQ(sprite->material()->GetColor("emissionColour"), Color::green());
    // The main colour is still the red left by the first tint; only the named property went to
    // green.
    EXPECT_EQ(sprite->material()->color(), Color::red());
}

TEST_F(TweenKindsTest, TintFromJumpsToTheStartAndFadesBack) {
    struct Case {
        const char* what;
        std::vector<TweenValue> pairs;
        Color jumped, end;
    };
    const Color was(0.2f, 0.4f, 0.6f, 1.0f);
    // Opacity alone changes the alpha of the start and the old colour is the end. When extent is
    // given too, extent 0.1 sets the alpha jumped to and opacity 0.3 remains in the table as the
    // alpha to end on. A whole colour replaces the start and returns to the old one.
    const Case cases[] = {
        {"opacity only", {"opacity", 0.5f}, {0.2f, 0.4f, 0.6f, 0.5f}, was},
        {"extent wins and opacity stays the end alpha",
         {"extent", 0.1f, "opacity", 0.3f},
         {0.2f, 0.4f, 0.6f, 0.1f},
         {0.2f, 0.4f, 0.6f, 0.3f}},
        {"a colour", {"tint", Color::white()}, Color::white(), was},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<GameObject> go = Make("Go");
        Ref<ScreenText> text = go->AddComponent<ScreenText>("score");
        go->AddComponent<Light>();  // the text comes first
        text->material().SetColor(was);
        TweenArgs args = Args(c.pairs);
        args.Set(K::kDuration, 0.5f);
        TweenEngine::TintFrom(*go, args);
        // No frame has run since the call, so the jump is made by TintFrom itself and not by the
        // tween's first step.
        EXPECT_EQ(text->material().color(), c.jumped);
        Engine::RunSeconds(1.0);
        EXPECT_EQ(text->material().color(), c.end);
        // Only the first coloured part found on the host is driven, so the light next to the text
        // keeps its white.
        EXPECT_EQ(go->GetComponent<Light>()->color(), Color::white());
    }
    // The tint's end alpha: extent over opacity, over the colour's own.
    Ref<GameObject> lamp = Make("Lamp");
    Ref<Light> light = lamp->AddComponent<Light>();
    // Three alphas compete here: the colour's own 1, the opacity 0.2 and the extent 0.5. The
    // extent wins, and the light ends at 0.5.
    TweenArgs both = Args({"tint", Color(1, 0, 0, 1), "extent", 0.5f, "opacity", 0.2f, "duration", 0.25f});
    TweenEngine::TintTo(*lamp, both);
    Engine::RunSeconds(0.75);
    EXPECT_EQ(light->color(), Color(1, 0, 0, 0.5f));

    // Nothing coloured: nothing written, and the tween still runs its time.
    Ref<GameObject> bare = Make("Bare");
    TweenEngine::OpacityFrom(*bare, 0.0f, 0.5f);
    // With no colour to read, the table gets the clear colour as the value to return to.
    EXPECT_EQ(*TweenEngine::runningTweens.front()->Get<Color>(K::kTint), Color::clear());
    Engine::RunFrame();
    EXPECT_TRUE(TweenOn(*bare)->isRunning());
}

TEST_F(TweenKindsTest, SoundLevelsEaseAndAOneShotLastsItsClipOverThePitch) {
    Ref<GameObject> go = Make("Speaker");
    Ref<AudioSource> source = go->AddComponent<AudioSource>();
    source->SetVolume(0.8f);
    TweenArgs pitchOnly = Args({"pitchlevel", 2.0f, "duration", 0.5f});
    // The table has no volume, so the source's 0.8 must hold through the whole tween while the
    // pitch rises from 1 to 2.
    TweenEngine::SoundLevelTo(*go, pitchOnly);
    Engine::RunFrames(2);
    EXPECT_EQ(source->volume(), 0.8f);
    EXPECT_GT(source->pitch(), 1.0f);
    Engine::RunSeconds(0.5);
    EXPECT_EQ(source->pitch(), 2.0f);
    // The arguments are volume, pitch and time. The source jumps to the first two and then eases
    // back to the 0.8 and 2 it had at the call.
    TweenEngine::SoundLevelFrom(*go, 0.1f, 1.0f, 0.5f);
    EXPECT_EQ(source->volume(), 0.1f);  // at once
    Engine::RunSeconds(1.0);
    EXPECT_EQ(source->volume(), 0.8f);
    EXPECT_EQ(source->pitch(), 2.0f);

    Strong<AudioClip> twoSeconds = AudioClip::Create("chime", 200, 1, 100);
    // The clip lasts 2 s at normal pitch; at pitch 2 it takes 2 / 2 = 1 s and at pitch 0.5 it
    // takes 2 / 0.5 = 4 s. No duration is given, so the length can come only from the clip and the
    // pitch.
    for (const auto& [pitch, length] : {std::pair{2.0f, 1.0f}, std::pair{0.5f, 4.0f}}) {
        Ref<GameObject> bell = Make("Bell");  // no source: the tween adds a silent one
        TweenArgs args = Args({"soundclip", twoSeconds, "pitchlevel", pitch});
        TweenEngine::OneShotSound(*bell, args);
        Engine::RunFrame();
        Ref<TweenEngine> tween = TweenOn(*bell);
        ASSERT_TRUE(tween && tween->audioSource());
        EXPECT_FLOAT_EQ(tween->duration(), length);
        EXPECT_FALSE(tween->audioSource()->playOnAwake());
        // Exactly one recorded call means that starting the tween played the clip once.
        ASSERT_EQ(tween->audioSource()->calls().size(), 1u);
        EXPECT_EQ(tween->audioSource()->calls()[0].kind, AudioSourceCall::Kind::PlayOneShot);
        Engine::RunSeconds(length + 0.5);
        // The tween component is gone from the host once the sound's time has passed.
        EXPECT_FALSE(TweenOn(*bell));
    }
    // A sound level with no source to drive is refused when it starts.
    Ref<GameObject> mute = Make("Mute");
    TweenEngine::SoundLevelTo(*mute, 0.5f, 1.0f, 1.0f);
    Engine::RunFrame();
    EXPECT_TRUE(log_->Contains(LogType::Error, "no audio source"));
    // The refused tween must also take its table off the running list, or later counts would
    // include a tween that never ran.
    EXPECT_EQ(TweenEngine::CountTweens(), 0);
}

TEST_F(TweenKindsTest, FromFormsPutTheHostAtTheStartAtOnceAndGoBack) {
    Ref<GameObject> go = Make("Go", {1, 2, 3});
    TweenArgs upOnly = Args({"valy", 9.0f, "duration", 0.5f});
    TweenEngine::TravelFrom(*go, upOnly);
    // The start takes y from the table and x and z from the host, and the place before the jump,
    // (1, 2, 3), becomes the end.
    EXPECT_EQ(go->transform().position(), Vector3(1, 9, 3));
    Engine::RunSeconds(1.0);
    EXPECT_EQ(go->transform().position(), Vector3(1, 2, 3));

    // A table with no place at all gives a start equal to the present position, so nothing jumps.
    TweenArgs stay = Args({"duration", 0.25f});
    TweenEngine::TravelFrom(*go, stay);
    EXPECT_EQ(go->transform().position(), Vector3(1, 2, 3));

    // A route that ends elsewhere gets the host's place as its last point.
    for (const bool endsHere : {true, false}) {
        Ref<GameObject> walker = Make("Walker", {4, 0, 0});
        std::vector<Vector3> route = {{0, 0, 0}, {2, 0, 0}};
        if (endsHere) route.push_back({4, 0, 0});
        TweenArgs args = Args({"route", route, "duration", 0.5f});
        TweenEngine::TravelFrom(*walker, args);
        EXPECT_EQ(walker->transform().position(), Vector3(0, 0, 0));
        const auto& listed = *TweenEngine::runningTweens.front()->Get<std::vector<Vector3>>(K::kRoute);
        // Both runs list three points: with endsHere the route already closes on (4, 0, 0) and
        // nothing is added, otherwise that point is appended to the two given.
        EXPECT_EQ(listed.size(), 3u) << endsHere;
        Engine::RunSeconds(1.0);
        ExpectNear(walker->transform().position(), {4, 0, 0});
    }

    Ref<GameObject> local = Make("Local");
    local->transform().SetParent(&go->transform(), false);
    local->transform().SetLocalEulerAngles({0, 30, 0});
    // Turning the parent by 45 puts the child's world yaw at 75 while its local yaw stays 30, so
    // the value checked below tells which of the two was saved.
    go->transform().SetEulerAngles({0, 45, 0});
    TweenArgs turn = Args({"angles", Vector3(0, 0, 0), "uselocal", true, "duration", 0.5f});
    TweenEngine::TurnFrom(*local, turn);
    EXPECT_NEAR(TweenEngine::runningTweens.front()->Get<Vector3>(K::kAngles)->y, 30.0f, 1e-3f);
    Engine::RunSeconds(1.0);
    EXPECT_NEAR(local->transform().localEulerAngles().y, 30.0f, 1e-3f);

    TweenEngine::ResizeFrom(*go, Vector3(0, 0, 0), 0.5f);
    EXPECT_EQ(go->transform().localScale(), Vector3(0, 0, 0));
    Engine::RunSeconds(1.0);
    EXPECT_EQ(go->transform().localScale(), Vector3(1, 1, 1));

    // Looking at once, only about y with the lock, and turning back over the tween.
    Ref<GameObject> looker = Make("Looker");
    looker->transform().SetEulerAngles({20, 0, 0});
    // Seen from the origin, the point lies up and to the side. Without the lock the looker would
    // also tilt up towards it; with valy only the yaw goes to 90 and the pitch stays at 20.
    TweenArgs look = Args({"facepoint", Vector3(5, 5, 0), "lockaxis", "valy", "duration", 0.5f});
    TweenEngine::FaceFrom(*looker, look);
    EXPECT_NEAR(looker->transform().eulerAngles().y, 90.0f, 1e-2f);
    EXPECT_NEAR(looker->transform().eulerAngles().x, 20.0f, 1e-2f);
    Engine::RunSeconds(1.0);
    ExpectNear(looker->transform().eulerAngles(), {20, 0, 0}, 1e-2f);
    // A number is neither a point nor a transform, so there is no direction to turn to and the
    // call leaves the host's angles alone.
    TweenArgs odd = Args({"facepoint", 3.0f, "duration", 0.25f});  // nothing to look at: no turn
    TweenEngine::FaceFrom(*looker, odd);
    ExpectNear(looker->transform().eulerAngles(), {20, 0, 0}, 1e-2f);
}

TEST_F(TweenKindsTest, WarmUpIsATravelByNothingOverNoTime) {
    Ref<GameObject> go = Make("Go", {1, 1, 1});
    TweenEngine::WarmUp(*go);
    Ref<TweenEngine> tween = TweenOn(*go);
    ASSERT_TRUE(tween);
    EXPECT_EQ(tween->kind(), "travel");
    EXPECT_EQ(tween->variant(), "multiple");
    // The duration can be read before a frame runs, since zero is what the table itself carries.
    EXPECT_EQ(tween->duration(), 0.0f);
    // A tween of no length still needs frames to start, finish and remove its component; the host
    // must not have moved by then.
    Engine::RunFrames(3);
    EXPECT_FALSE(TweenOn(*go));
    EXPECT_EQ(go->transform().position(), Vector3(1, 1, 1));
}

}  // namespace
}  // namespace quorvel
