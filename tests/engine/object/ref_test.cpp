// Handles: a Ref never keeps its object, a Strong does; objects that link to each other are freed.
#include "engine/object/object.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using testing::EngineTest;

// Two components that point at each other are the base for checking who keeps an object alive. Ref
// links do not, so even a cycle of them is freed with its scene, while a Strong keeps the memory
// readable after the destroy. Either handle tests false once its object is destroyed, which is
// separate from IsNull, true only once the object is freed. Frames are run after a destroy or
// scene load so that the freeing has happened before the checks.
struct Partner : Behaviour {
    Ref<Partner> other;
    Ref<GameObject> otherObject;
    int value = 0;
};

using RefTest = EngineTest;

TEST_F(RefTest, ComponentsThatLinkToEachOtherAreFreedWithTheirScene) {
    // Weak pointers watch the components without adding an owner that would spoil the test.
    std::weak_ptr<Partner> a, b;
    SceneManager::Register(1, "Linked", [&] {
        Ref<Partner> first = GameObject::Create("A")->AddComponent<Partner>();
        Ref<Partner> second = GameObject::Create("B")->AddComponent<Partner>();
        first->other = second;
        first->otherObject = second->gameObjectRef();
        second->other = first;
        second->otherObject = first->gameObjectRef();
        a = first.shared();
        b = second.shared();
    });
    SceneManager::Register(2, "Empty", [] {});
    SceneManager::LoadScene(1);
    Engine::RunFrame();
    // Proves the scene was built and the pointers were set; a weak_ptr never assigned also reads
    // as expired.
    ASSERT_FALSE(a.expired());
    SceneManager::LoadScene(2);
    Engine::RunFrame();
    EXPECT_TRUE(a.expired());
    EXPECT_TRUE(b.expired());
}

TEST_F(RefTest, AStrongHandleKeepsTheComponentAndItsObjectReadableAfterTheDestroy) {
    Ref<Partner> weak = GameObject::Create("Kept")->AddComponent<Partner>();
    weak->value = 7;
    Strong<Partner> strong = weak;
    Destroy(weak->gameObjectRef());
    Engine::RunFrame();
    EXPECT_FALSE(weak);
    EXPECT_FALSE(strong) << "the engine test reads the destroy";
    ASSERT_FALSE(strong.IsNull());
    EXPECT_EQ(strong->value, 7);
    EXPECT_EQ(strong->gameObject().name(), "Kept");
    EXPECT_TRUE(weak == strong);
}

TEST_F(RefTest, IdentityAndCastsSurviveTheObjectsEnd) {
    Ref<Partner> partner = GameObject::Create("P")->AddComponent<Partner>();
    Ref<Behaviour> base = partner;
    Ref<Partner> back = RefCast<Partner>(base);
    EXPECT_TRUE(back == partner);
    EXPECT_FALSE(RefCast<Transform>(base));
    // Taken while the object lives, since get() returns null once it is freed but the identity
    // must stay the same.
    const void* id = partner.identity();
    DestroyImmediate(Ref<Object>(partner->gameObjectRef()));
    Engine::RunFrame();
    // A freed object reads none everywhere, but keeps its place as a key (a set of tiles, say).
    EXPECT_TRUE(partner.IsNull());
    EXPECT_EQ(partner.get(), nullptr);
    EXPECT_EQ(partner.identity(), id);
    EXPECT_TRUE(partner == nullptr);
    EXPECT_TRUE(RefCast<Partner>(base).IsNull());
}

}  // namespace
}  // namespace quorvel
