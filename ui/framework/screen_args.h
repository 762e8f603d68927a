// ScreenArgs: the table of keyed values handed to screens and delivered as scene arguments.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/io/resources.h"  // InvalidCastError: a value of another type than the reader expects
#include "model/log/game_log.h"

namespace quorvel {

// Created by the sender and handed over by reference (a shared pointer), never copied; readers only read.
class ScreenArgs {
  public:
    template <class T>
    void Set(std::string key, T value) {
        values_[std::move(key)] = std::any(std::move(value));
    }
    // Presence alone counts for some keys.
    void SetFlag(std::string key) { values_[std::move(key)] = std::any(true); }
    bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }

    // The value under the key, none when absent; a value of another type is an invalid-cast error.
    template <class T>
    const T* Get(std::string_view key) const {
        auto it = values_.find(key);
        if (it == values_.end()) return nullptr;
        const T* value = std::any_cast<T>(&it->second);
        if (!value) throw InvalidCastError("scene argument '" + std::string(key) + "' has another type");
        return value;
    }
    // Like Get, but a value of another type counts as absent.
    template <class T>
    const T* TryGet(std::string_view key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    // What screens read: none when absent, and a value of another type is logged and counts as absent,
    // so a caller's wrong table never stops a screen from opening.
    template <class T>
    const T* Read(std::string_view key) const {
        auto it = values_.find(key);
        if (it == values_.end()) return nullptr;
        const T* value = std::any_cast<T>(&it->second);
        if (!value) GameLog::Error("screen argument '" + std::string(key) + "' has another type; ignored");
        return value;
    }
    std::size_t size() const { return values_.size(); }

  private:
    std::map<std::string, std::any, std::less<>> values_;
};

using ScreenArgsRef = std::shared_ptr<const ScreenArgs>;

// Every key of the tables, shared by writers and readers.
namespace ArgKeys {
inline constexpr const char* kIntroDelay = "introDelay";
inline constexpr const char* kMenuLevel = "menuLevel";
inline constexpr const char* kOpenAlternateScreen = "openAlternateScreen";
inline constexpr const char* kLevelParams = "levelParams";
inline constexpr const char* kRunParams = "runParams";
inline constexpr const char* kChallengeParams = "challengeParams";
inline constexpr const char* kStartCell = "startCell";
inline constexpr const char* kRestartFlag = "restartFlag";
inline constexpr const char* kPrebuiltBoard = "prebuiltBoard";
inline constexpr const char* kContinueSnapshot = "continueSnapshot";
inline constexpr const char* kLevelName = "levelName";
inline constexpr const char* kEditMode = "editMode";
inline constexpr const char* kDialog = "dialog";
inline constexpr const char* kCount = "count";
inline constexpr const char* kChallengeType = "challengeType";
inline constexpr const char* kMenuController = "menuController";
inline constexpr const char* kWorldCaption = "worldCaption";
inline constexpr const char* kWorldThreshold = "worldThreshold";
inline constexpr const char* kSkipCountUp = "skipCountUp";
inline constexpr const char* kRequiredCount = "requiredCount";
inline constexpr const char* kCompletedCount = "completedCount";
inline constexpr const char* kWorldIndex = "worldIndex";
inline constexpr const char* kWorldUnlocked = "worldUnlocked";
inline constexpr const char* kMissingCoins = "missingCoins";
inline constexpr const char* kFromPlay = "fromPlay";
inline constexpr const char* kPanelRecordA = "panelRecordA";
inline constexpr const char* kPanelRecordB = "panelRecordB";
}  // namespace ArgKeys

}  // namespace quorvel
