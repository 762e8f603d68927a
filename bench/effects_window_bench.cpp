// The ripple water and a celebration drawn every frame in a 1920 x 1080 window (software rendering, as
// under a virtual display), against the 16.7 ms of a 60 fps frame: the window alone, each effect alone
// and both, so each one's share shows as the difference. Needs a display: run it as
// `xvfb-run -a -s "-screen 0 1920x1080x24" ./effects_window_bench`.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench/bench_window.h"
#include "engine/backend/effects_draw.h"
#include "engine/backend/window_backend.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/ripple_shader.h"
#include "engine/render/texture2d.h"
#include "fx/effects/celebration_effect.h"
#include "fx/effects/ripple_effect.h"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

// A celebration of two systems, gold and rose, of 80 particles a burst.
void AddCelebration() {
    Ref<GameObject> go = GameObject::Create("Celebration");
    Ref<ParticleSystem> gold = go->AddComponent<ParticleSystem>();
    Ref<GameObject> child = GameObject::Create("Rose");
    child->transform().SetParent(&go->transform(), false);
    Ref<ParticleSystem> rose = child->AddComponent<ParticleSystem>();
    for (const auto& [system, colour] :
         {std::pair{gold, Color(1.0f, 0.84f, 0.2f, 1.0f)}, std::pair{rose, Color(0.95f, 0.4f, 0.6f, 1.0f)}}) {
        system->main().SetDuration(1.0f);
        system->main().SetLoop(false);
        system->main().SetStartLifetime(0.9f);
        system->main().SetStartSpeed(300.0f);
        system->main().SetStartSize(16.0f);
        system->main().SetStartColor(colour);
        system->main().SetGravityModifier(25.0f);
        system->shape().SetShape(ParticleShape::Circle);
        system->colorOverLifetime().SetEnabled(true);
        system->emission().SetRateOverTime(0.0f);
        system->emission().SetBursts({{0.0f, 80}});
    }
    Ref<CelebrationEffect> effect = go->AddComponent<CelebrationEffect>();
    effect->particles = gold;
    effect->StartRepeating();
}

// Full-screen water with ten ripples kept alive: a touch every sixth of a second.
Ref<RippleEffect> AddRipples() {
    Ref<GameObject> go = GameObject::Create("Water");
    go->SetActive(false);
    go->AddComponent<RawImage>();
    Ref<RippleEffect> ripple = go->AddComponent<RippleEffect>();
    ripple->material = Material::Create("water", std::string(RippleEffect::kShader));
    ripple->material->SetColor(Color(0.1f, 0.35f, 0.55f, 1.0f));
    ripple->gravity = Vector2(0.0f, 0.0f);
    ripple->decay = 0.99f;
    go->SetActive(true);
    return ripple;
}

// Argument: bit 1 the ripples, bit 2 the celebration.
void BM_EffectsFrame(benchmark::State& state) {
    const bool withRipples = (state.range(0) & 1) != 0;
    const bool withCelebration = (state.range(0) & 2) != 0;
    std::unique_ptr<WindowBackend> backend = bench::OpenWindow(state, 1920);
    if (!backend) return;
    WindowBackend* view = backend.get();
    EngineOptions options;
    options.persistentDataPath = (fs::temp_directory_path() / "quorvel-effects-bench-data").string();
    options.backend = std::move(backend);
    options.randomSeed = 7;
    Engine::Boot(std::move(options));

    Ref<GameObject> cameraObject = GameObject::Create("Camera");
    cameraObject->transform().SetPosition({0, 0, -10});
    Ref<Camera> camera = cameraObject->AddComponent<Camera>();
    camera->SetOrthographicSize(static_cast<float>(Screen::height()));  // the bursts' whole range
    Ref<RippleEffect> ripple = withRipples ? AddRipples() : Ref<RippleEffect>();
    if (withCelebration) AddCelebration();
    auto touch = [&] {
        if (!ripple) return;
        const Vector2 size(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        const Vector2 r = Random::insideUnitCircle();
        ripple->TouchAt({r.x * size.x * 0.45f, r.y * size.y * 0.45f}, size);
        if (ripple->ripples.size() > 10) ripple->ripples.erase(ripple->ripples.begin());
    };
    for (int i = 0; i < 120; ++i) {
        if (i % 10 == 0) touch();
        Engine::RunFrame();
    }

    view->ResetStats();
    long long frame = 0;
    for (auto _ : state) {
        if (++frame % 10 == 0) touch();
        Engine::RunFrame();
    }
    const WindowFrameStats& s = view->stats();
    const double frames = static_cast<double>(std::max<long long>(s.frames, 1));
    const double busyMs = 1000.0 * (s.logicSeconds + s.drawSeconds) / frames;
    state.counters["logic_ms"] = 1000.0 * s.logicSeconds / frames;
    state.counters["draw_ms"] = 1000.0 * s.drawSeconds / frames;
    state.counters["budget_pct"] = 100.0 * busyMs / (1000.0 / 60.0);
    state.counters["particles"] = static_cast<double>(s.particlesDrawn) / frames;
    state.counters["ripples"] = ripple ? static_cast<double>(ripple->ripples.size()) : 0.0;
    state.SetLabel(view->rendererName());
    Engine::Shutdown();
}
BENCHMARK(BM_EffectsFrame)
    ->ArgName("ripples1_celebration2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);

// The water picture alone, as the window works it out for a 1920 x 1080 view: ten ripples at the size
// the window renders it.
void BM_RipplePicture(benchmark::State& state) {
    Strong<Material> material = Material::Create("water", std::string(RippleShader::kName));
    Strong<Texture2D> packed = Texture2D::Create("ripples", RippleShader::kMaxRipples, 1);
    for (int i = 0; i < RippleShader::kMaxRipples; ++i)
        packed->SetPixel(i, 0, Color(0.1f * static_cast<float>(i) + 0.05f, 0.3f, 0.05f, 1.0f));
    packed->Apply();
    material->SetTexture(RippleShader::kRippleTexture, packed);
    material->SetInt(RippleShader::kRippleCount, RippleShader::kMaxRipples);
    material->SetFloat(RippleShader::kFrequency, 70.0f);
    material->SetFloat(RippleShader::kSpeed, 3.0f);
    const int w = 1920 / EffectsDraw::kRippleDivisor, h = 1080 / EffectsDraw::kRippleDivisor;
    std::vector<Color32> pixels(static_cast<std::size_t>(w) * h);
    float t = 0.0f;
    for (auto _ : state) {
        RippleShader::Render(*material, t += 1.0f / 60.0f, 16.0f / 9.0f, w, h, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_RipplePicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
