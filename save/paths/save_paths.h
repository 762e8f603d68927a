// Where the save files live, and where an older build put them.
#pragma once

#include <string>

namespace quorvel {

class SavePaths {
  public:
    // The folder of the primary and backup save files: the persistent data folder.
    static std::string GetFolder();
    // The older placement of those files. The same folder on this build, so nothing ever migrates;
    // kept apart so a platform with a different older placement only changes this.
    static std::string GetLegacyFolder();
};

}  // namespace quorvel
