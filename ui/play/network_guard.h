// The network test before a network action of the play screens (a rewarded video, sharing): the probe
// answers once, on the main thread.
#pragma once

#include <functional>

namespace quorvel {

class NetworkGuard {
  public:
    using Probe = std::function<void(std::function<void(bool online)>)>;
    // The probe in use: by default the answer is "online" at once; tests and the connectivity probe
    // replace it.
    static Probe& probe() {
        static Probe p = [](std::function<void(bool)> done) { done(true); };
        return p;
    }
    static void Check(std::function<void(bool online)> done) { probe()(std::move(done)); }
};

}  // namespace quorvel
