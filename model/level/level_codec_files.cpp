// Level codec operations that read and write level texts through the file store, and the grid's
// level loader built on them.
#include <string>

#include "model/board/board_grid.h"
#include "model/level/level_codec.h"
#include "model/log/game_log.h"
#include "model/store/file_store.h"
#include "engine/io/files.h"

namespace quorvel {

// Moves levels between the file store and BoardGrid. A load reads the text, then decodes it; a
// save builds or takes a grid, encodes it to a record, turns that into text and hands it to the
// store last, so a level that cannot be encoded leaves the stored file untouched. The codec holds
// no fields, which is why the BoardGrid loaders can use a temporary one.
std::shared_ptr<BoardGrid> LevelCodec::Load(std::string_view name, int location, int subfolder) const {
    std::optional<std::string> text = FileStore::ReadText(name, location, subfolder);
    if (!text) {
        GameLog::Error("level '" + std::string(name) + "' could not be read");
        return nullptr;
    }
    std::shared_ptr<BoardGrid> grid = DecodeText(*text);
    if (!grid) GameLog::Error("level '" + std::string(name) + "' could not be loaded");
    return grid;
}

bool LevelCodec::HasSavedLevel(std::string_view name) {
    // The path below is joined by hand, without the check ReadText and WriteText make, so the name
    // must pass here first.
    if (!FileStore::IsValidName(name)) return false;
    std::optional<std::string> folder = FileStore::FolderPath(FileStore::kPersistent, FileStore::kSubfolder0);
    return folder && Files::Exists(Files::Combine(*folder, std::string(name) + FileStore::kExtension));
}

std::shared_ptr<BoardGrid> LevelCodec::LoadSavedOrPackaged(std::string_view name) const {
    // Existence alone decides: a saved level that fails to decode gives null, with no second try
    // at the packaged one.
    if (HasSavedLevel(name)) return Load(name, FileStore::kPersistent, FileStore::kSubfolder0);
    return Load(name, FileStore::kResources, FileStore::kSubfolder0);
}

bool LevelCodec::SaveBoard(std::string_view name, const std::vector<std::shared_ptr<BoardCell>>& tileCells,
                           const CheckpointMap& checkpoints, bool overwrite, bool backup, int location,
                           int subfolder) const {
    std::shared_ptr<BoardGrid> grid = BuildGrid(tileCells, checkpoints);
    if (!grid) return false;
    return SaveGrid(name, *grid, overwrite, backup, location, subfolder);
}

bool LevelCodec::SaveGrid(std::string_view name, const BoardGrid& grid, bool overwrite, bool backup,
                          int location, int subfolder) const {
    std::optional<LevelFileRecord> record = Encode(grid);
    if (!record) {
        GameLog::Error("level '" + std::string(name) + "' was not saved");
        return false;
    }
    std::optional<std::string> text = ToText(*record);
    if (!text) {
        GameLog::Error("level '" + std::string(name) + "' was not saved");
        return false;
    }
    // A refusal because the file exists is not logged; it reaches FileStore::FileExists and comes
    // back as false.
    return FileStore::WriteText(name, *text, location, subfolder, overwrite, backup);
}

// Ignores a saved level of the same name, unlike LoadSavedLevel.
std::shared_ptr<BoardGrid> BoardGrid::LoadLevel(std::string_view name) {
    return LevelCodec().Load(name, FileStore::kResources, FileStore::kSubfolder0);
}

std::shared_ptr<BoardGrid> BoardGrid::LoadSavedLevel(std::string_view name) {
    return LevelCodec().LoadSavedOrPackaged(name);
}

}  // namespace quorvel
