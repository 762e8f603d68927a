// Tween tests: the engine on frames of 0.25 s (sums stay exact), an empty running list, a fixed random
// sequence, and a listener that records the messages it receives by name.
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/random/random.h"
#include "fx/tween/tween_engine.h"
#include "tests/support/engine_fixture.h"

namespace quorvel::testing {

class TweenTest : public EngineTest {
  protected:
    static constexpr double kFrame = 0.25;

    void SetUp() override {
        EngineTest::SetUp();
        Reboot(kFrame);
        TweenEngine::runningTweens.clear();
        TweenEngine::screenFadeObject.Reset();
        Random::InitState(7);
    }
    void TearDown() override {
        TweenEngine::runningTweens.clear();
        TweenEngine::screenFadeObject.Reset();
        EngineTest::TearDown();
    }

    static TweenArgs Args(std::vector<TweenValue> pairs) {
        std::optional<TweenArgs> t = TweenEngine::PairsToTable(std::move(pairs));
        EXPECT_TRUE(t.has_value());
        return t ? *t : TweenArgs();
    }
    static Ref<GameObject> Make(const char* name, Vector3 at = {}) {
        Ref<GameObject> go = GameObject::Create(name);
        go->transform().SetPosition(at);
        return go;
    }
    static Ref<TweenEngine> TweenOn(const GameObject& go) { return go.GetComponent<TweenEngine>(); }
};

// Records "Name" or "Name:value" for the messages it is told to listen to.
class MessageLog : public Behaviour {
  public:
    std::vector<std::string> calls;
    std::vector<float> values;

    void Listen(const std::string& name) {
        RegisterMessage(name, [this, name](const std::any& arg) {
            if (const float* f = std::any_cast<float>(&arg)) {
                values.push_back(*f);
                calls.push_back(name + ":" + Text(*f));
            } else if (const std::string* s = std::any_cast<std::string>(&arg)) {
                calls.push_back(name + ":" + *s);
            } else {
                calls.push_back(name);
            }
        });
    }

  private:
    static std::string Text(float f) {
        std::string s = std::to_string(f);
        while (s.size() > 1 && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
};

}  // namespace quorvel::testing
