// PlaySession: the statistics of the running play, its checkpoint snapshots, and what a finished play
// leaves behind (saved progress, leaderboard reports, analytics).
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "core/session/play_stats.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "model/board/board_cell.h"
#include "model/board/grid_point.h"

namespace quorvel {

class BoardGrid;
class BoardSetup;
class GameDirector;
class TileView;

class PlaySession : public Behaviour {
  public:
    // Leaderboards the session reports to; the service is addressed by the key's name.
    enum class LeaderboardKey { GamesPlayed = 0, DailyTotal = 1, LevelReached = 2 };
    // Events and values of the analytics service.
    enum class AnalyticsEventKey {
        RunPickups = 0,
        Challenge1 = 9,  // and every type outside 1 to 4
        Challenge2 = 10,
        Challenge3 = 11,
        Challenge4 = 12,
        RunWon = 15,
        RunLost = 16,
        StarsChanged = 17,
    };
    static const char* KeyName(LeaderboardKey key);
    static const char* KeyName(AnalyticsEventKey key);
    // Types 1 to 4 have their own key; every other type shares key 9.
    static AnalyticsEventKey ChallengeKey(int type);

    // Once-only event sent when a world's star requirement is first crossed; the world index follows.
    static constexpr const char* kWorldStarsEventPrefix = "world_stars_";

    // The scene's director, handed over by the scene's builder: its mode, board and ball.
    Ref<GameDirector> director;
    PlayStats stats;
    // The snapshot of the last checkpoint reached, none before the first.
    std::optional<SessionSnapshot> checkpointSnapshot;
    // Raised whenever the shown statistics change. The HUD assigns its handler (it does not add it).
    Event<> StatsChanged;
    // A world's star requirement was crossed by this play; the menu layer listens.
    Event<int> WorldStarsReached;
    // First row of a band -> smallest finish column in that band.
    std::map<int, int> bandEnds;

    // Once per scene: the live statistics (the snapshot itself when continuing), the handlers on the
    // director and the board, the band ends and the best-result markers.
    void Begin(const SessionSnapshot* snapshot);
    bool HasCheckpoint() const { return checkpointSnapshot.has_value(); }
    // Called by the director before it raises CheckpointReached.
    void OnCheckpoint(GridPoint position);

    // Move counters of the ball mover; the achievements reporter reads and clears them.
    void CountJump() { ++stats.jumps; }
    void CountClimb() { ++stats.climbs; }
    void CountHazardJumped() { ++stats.hazardsJumped; }

    // --- handlers installed by Begin ----------------------------------------------------------------
    void OnPlayStarted();
    void OnPlayFinished(bool won);
    void OnPickupReached(const std::shared_ptr<BoardCell>& cell);
    // The lit tile's cell sets the progress along its band.
    void OnTileReached(const TileView& tile);
    void OnCellReached(GridPoint cell);

    // --- results ------------------------------------------------------------------------------------
    // One star per threshold of the configuration the count reaches: 0 to 3.
    static int StarsFor(int count);
    // Level mode after a win: the star totals before and after this play, world announcements and the
    // star-change value.
    void UpdateStars();
    // The ball's cell becomes the best of its tier when it lies further along.
    void UpdateTierBest();
    void PlaceBestMarkers();
    void ReportGamesPlayed();
    void ReportLevelNumber();
    // Run mode: what this run adds to the daily total, saved at once and reported.
    void ReportDailyTotal();
    void SendRunAnalytics(bool won);
    void SendChallengeAnalytics(bool won);
    void BuildBandEnds();
    // progress × 100, halves to even.
    int ProgressPercent() const;

  private:
    void Subscribe();
    void Unsubscribe();
    static void ReportScore(LeaderboardKey key, int score);

    // --- the play scene's board and ball (play_scene_access.cpp) ------------------------------------
    std::shared_ptr<const BoardGrid> SceneBoard() const;
    // None when the scene has no ball view.
    std::optional<GridPoint> BallCell() const;
    void PlaceBestMarkerAt(GridPoint position) const;
    void SubscribeBoard();
    void UnsubscribeBoard();
    void OnTileLit(const Ref<TileView>& tile);

    // Where the handlers went, so that a second Begin takes them off before adding them again; the
    // handlers drop themselves when the session is destroyed.
    Ref<GameDirector> subscribedDirector_;
    Ref<BoardSetup> subscribedBoard_;
};

}  // namespace quorvel
