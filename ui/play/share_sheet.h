// The share operation of the results: a text and a link handed to the platform's share sheet. The phone
// player has one; elsewhere the items are only kept, so that a test can read what was shared.
#pragma once

#include <string>
#include <vector>

#include "model/log/game_log.h"

namespace quorvel {

class ShareSheet {
  public:
    static void Share(std::vector<std::string> items) {
        GameLog::Info("share: " + (items.empty() ? std::string() : items.front()));
        lastShared() = std::move(items);
    }
    static std::vector<std::string>& lastShared() {
        static std::vector<std::string> items;
        return items;
    }
};

}  // namespace quorvel
