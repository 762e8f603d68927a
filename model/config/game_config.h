// GameConfig: the game's tuning sheet (world structure, board geometry, thresholds, prices, music items,
// advertising switches) as one scene component, with its sub-records and the loader of its data file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/object.h"

namespace quorvel {

// Sizes of the board drawing. A cell (x, y) is drawn at (x * cellWidth, y * rowHeight).
struct BoardGeometry {
    int cellWidth = 100;
    int rowHeight = 90;
    int bandHeight = 8;  // rows per score tier; also the camera and rest bands
    float tileWidth = 100.0f;
    float stackStep = 90.0f;
    float baseTileHeight = 45.0f;
};

// Three thresholds, lowest first; a count earns a star for each one it reaches.
struct StarThresholds {
    int first = 0;
    int second = 1;
    int third = 0;

    int GetMaximum() const { return third; }
};

// The star total at which each world opens; its length is the number of worlds that can open.
struct WorldTable {
    std::vector<int> starsToOpen;
};

// One comment set of the results screen: localization key prefix and number of variants.
struct ResultsMessageSet {
    std::string keyPrefix;
    int variants = 0;
};

struct ResultsMessages {
    ResultsMessageSet levelWon;
    ResultsMessageSet runWon;
    ResultsMessageSet levelLostHigh;
    ResultsMessageSet levelLost;
    ResultsMessageSet runLost;
};

struct ChallengeSettings {
    int firstStage = 0;
    int stageCount = 0;
};

struct PrizeMachineSettings {
    int price = 0;  // coins per spin
};

// Coins to continue from the n-th checkpoint; defaultCost outside the array.
struct ContinueCosts {
    int defaultCost = 0;
    std::vector<int> costs;
};

// Pickup maximum of the daily run for daily kinds 1, 2 and 3.
struct DailyPickupMaximum {
    int kind1 = 0;
    int kind2 = 0;
    int kind3 = 0;
};

// One entry of a daily run table: the three chunk-pool weights (in the order of RunParams) and the
// target length.
struct DailyRunEntry {
    float weightA = 1.0f;
    float weightB = 1.0f;
    float weightC = 1.0f;
    int targetLength = 60;
};

// The daily run's tables, one per difficulty. In the configuration, so every scene reaches them.
struct DailyRunTables {
    std::vector<DailyRunEntry> difficulty1{DailyRunEntry{}};
    std::vector<DailyRunEntry> difficulty2{DailyRunEntry{}};
    std::vector<DailyRunEntry> difficulty3{DailyRunEntry{}};

    // Difficulty 3 or 2 their own tables, anything else the first.
    const std::vector<DailyRunEntry>& For(int difficulty) const {
        return difficulty == 3 ? difficulty3 : difficulty == 2 ? difficulty2 : difficulty1;
    }
};

// Coins of the three coin offers, in offer order.
struct CoinPacks {
    int pack1 = 0;
    int pack2 = 0;
    int pack3 = 0;
};

// Prices of the paid-option panels of kinds 1, 3 and 5.
struct OptionPrices {
    int kind1 = 0;
    int kind3 = 0;
    int kind5 = 0;
};

// A selectable music item. The id is the stored music choice.
struct ShopItemDefinition {
    std::string name;
    int id = 0;
    int previewSound = 0;
    std::string subtitle;  // shown with the name
    int price = 0;         // coins; below 1 is never on sale
};

// How many localized description lines an item (or sale state) id has.
struct DescriptionLineCount {
    int id = 0;
    int lineCount = 0;
};

struct AdvertisingSwitches {
    bool adsOff = false;         // the advert manager does nothing
    bool displaySwitch = false;  // hides some settings, shop and offer elements
};

class GameConfig : public Behaviour {
  public:
    int levelsPerWorld = 9;
    float stepFactor = 0.33f;  // the ball's step window as a fraction of the beat
    BoardGeometry boardGeometry;
    StarThresholds starThresholds;
    WorldTable worldTable;
    ResultsMessages resultsMessages;
    ChallengeSettings challengeSettings;
    PrizeMachineSettings prizeMachine;
    ContinueCosts continueCosts;
    DailyPickupMaximum dailyPickupMaximum;
    DailyRunTables dailyRunTables;
    CoinPacks coinPacks;
    OptionPrices optionPrices;
    std::vector<ShopItemDefinition> musicItems;
    std::map<int, ShopItemDefinition> itemTable;  // built on awake from musicItems
    std::vector<DescriptionLineCount> itemDescriptions;
    AdvertisingSwitches advertisingSwitches;
    // What a checkpoint cell's link may name: its link is an index below the list's length.
    std::vector<std::string> linkTargets;

    GameConfig() = default;

    // The cached instance; when absent (never set, or destroyed) one scene lookup, cached. Null when the
    // scene has no configuration.
    static Ref<GameConfig> Instance();

    // That checkpoint's cost inside the cost array, the default outside it.
    int GetContinueCost(int checkpointIndex) const;
    // The item of that id, else the first music item. None, with a logged error, when there are no
    // music items at all.
    std::optional<ShopItemDefinition> GetShopItem(int id) const;

    // Fills the fields from the data file's JSON text. A missing or bad member keeps its current value
    // and logs a warning; text that is not a JSON object changes nothing. True when every member was
    // read. Called by the scene build before Awake; after Awake the item table is rebuilt.
    bool LoadFrom(std::string_view text);
    // LoadFrom on a text resource; false (with a warning) when the resource is missing.
    bool LoadFromResources(std::string_view path = kResourcePath);

    // The daily pickup maximum of a difficulty: 0 for anything but 1, 2 and 3.
    int GetDailyPickupMaximum(int difficulty) const;

    // Walks the music items in order; for a repeated id the first item wins.
    void BuildItemTable();

    static constexpr std::string_view kResourcePath = "config/game_config";

  protected:
    void Awake() override;

  private:
    static Ref<GameConfig>& Cache();
};

}  // namespace quorvel
