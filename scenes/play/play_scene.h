// The play scene (build index 3): its prefabs, the objects its director works with, and who listens to
// whom.
#pragma once

namespace quorvel {

class GameDirector;
class SoundEvents;

class PlayScene {
  public:
    static constexpr int kBuildIndex = 3;
    // Registers the scene's prefabs and its builder with the engine. Safe to call again after a reboot.
    static void Register();
    // The tile, pickup, board view and manager prefabs (catalogue, configuration, ...) under their
    // names, for other scenes that show boards.
    static void RegisterSharedPrefabs();

    // The wiring the builder does, for scenes built by hand (tests) too. The director's objects that
    // need their director (ball mover, board set-up, play session, camera, input) get it as a field.
    static void HandOverDirector(GameDirector& director);
    // The sound events follow the director, the ball's moves and bands and the board's action tiles.
    static void ConnectSounds(SoundEvents& sounds, GameDirector& director);
};

}  // namespace quorvel
