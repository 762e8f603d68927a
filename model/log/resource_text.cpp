// The logged read of a data table's text.
#include "model/log/resource_text.h"

#include <exception>

#include "engine/io/resources.h"
#include "model/log/game_log.h"

namespace quorvel {

std::optional<std::string> LoadTableText(std::string_view path, const std::string& missing) {
    std::optional<std::string> text;
    try {
        text = Resources::LoadText(path);
    } catch (const std::exception& e) {
        GameLog::Exception(e);
    }
    if (!text) GameLog::Warning(missing);
    return text;
}

}  // namespace quorvel
