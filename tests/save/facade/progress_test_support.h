// Shared by the progress facade and rules tests: a menu scene and a play scene, each with its save
// manager and facade bound as their roots bind them, a pinned wall clock, and reads of the files.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/clock/date_time.h"
#include "engine/clock/wall_clock.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene_manager.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "save/manager/save_store.h"
#include "save/rules/play_scene_link.h"
#include "services/achievements/achievements_reporter.h"
#include "tests/support/dates.h"
#include "tests/support/engine_fixture.h"
#include "ui/menu/daily_reset_timer.h"

namespace quorvel::testing {

class ProgressTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Passes run when a test flushes, so what is on disk is what the test asked for.
        SaveStore::Process().SetPollInterval(std::chrono::hours(1));
        clock_ = std::make_shared<FixedWallClock>(LocalDateTime{2024, 3, 10, 12, 0, 0});
        WallClock::SetCurrent(clock_);
        SceneManager::Register(Scenes::kMenu, "Menu", [this] { OpenManagers("MenuRoot", menuSave_, menu_); });
        SceneManager::Register(Scenes::kPlay, "Play", [this] { OpenManagers("Director", playSave_, play_); });
        SceneManager::LoadScene(Scenes::kMenu);
        Engine::RunFrame();
    }

    void TearDown() override {
        PlaySceneLink::Clear();
        DailyResetTimer::forceNewDay = false;
        DailyResetTimer::resetHour = 0;
        ProgressFacade::CoinsChanged.Clear();
        WallClock::SetCurrent(nullptr);
        EngineTest::TearDown();
    }

    static void OpenManagers(const char* name, Ref<SaveManager>& save, Ref<ProgressFacade>& facade) {
        Ref<GameObject> root = GameObject::Create(name);
        save = root->AddComponent<SaveManager>();
        facade = root->AddComponent<ProgressFacade>();
        facade->SetSaveManager(save);
    }

    static std::int64_t Stamp(int year, int month, int day, int hour = 0, int minute = 0) {
        return testing::Stamp(year, month, day, hour, minute);
    }

    // The record in the primary file as it is now, and after a writer pass.
    GameData OnDisk() {
        std::optional<GameData> record = SaveStore::ReadRecord(SaveStore::Process().primaryPath());
        EXPECT_TRUE(record.has_value()) << "the primary file reads";
        return record ? std::move(*record) : GameData::CreateDefault();
    }
    GameData Flushed() {
        EXPECT_TRUE(SaveStore::Process().Flush());
        return OnDisk();
    }

    ProgressFacade& progress() { return *menu_; }

    std::shared_ptr<FixedWallClock> clock_;
    Ref<SaveManager> menuSave_, playSave_;
    Ref<ProgressFacade> menu_, play_;
};

}  // namespace quorvel::testing
