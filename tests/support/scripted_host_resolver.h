// A host resolver for tests: the network is up or down as the test says, and no lookup leaves the
// machine. Installed, it answers every connectivity check at once.
#pragma once

#include <atomic>
#include <string>

#include "platform/network/host_resolver.h"

namespace quorvel::testing {

class ScriptedHostResolver : public HostResolver {
  public:
    std::atomic<bool> online{false};
    std::atomic<int> lookups{0};

    HostLookup Resolve(const std::string&) override {
        ++lookups;
        if (online) return {{"192.0.2.1"}, ""};
        return {{}, "the test has no network"};
    }
};

}  // namespace quorvel::testing
