// The network test before a network action of the play screens (a rewarded video, sharing): the probe
// answers once, on the main thread.
#pragma once

#include <functional>

#include "ui/framework/connectivity_probe.h"

namespace quorvel {

class NetworkGuard {
  public:
    using Probe = std::function<void(std::function<void(bool online)>)>;
    // The probe in use: by default the scene's connectivity probe, and "online" at once in a scene
    // without one; tests replace it.
    static Probe& probe() {
        static Probe p = [](std::function<void(bool)> done) {
            if (Ref<ConnectivityProbe> probe = ConnectivityProbe::Instance())
                probe->Check(std::move(done));
            else
                done(true);
        };
        return p;
    }
    static void Check(std::function<void(bool online)> done) { probe()(std::move(done)); }
};

}  // namespace quorvel
