// Save folders over the engine's persistent data folder.
#include "save/paths/save_paths.h"

#include "engine/io/application.h"

namespace quorvel {

std::string SavePaths::GetFolder() {
    return Application::persistentDataPath();
}

std::string SavePaths::GetLegacyFolder() {
    return Application::persistentDataPath();
}

}  // namespace quorvel
