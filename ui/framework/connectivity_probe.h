// ConnectivityProbe: tells whether the network is reachable by resolving a fixed host name. The lookup
// runs on a thread of its own with a time limit; the answer comes back on the main thread, once per check.
// Callers show the blocking overlay before a check and hide it in their callback.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/object/component.h"

namespace quorvel {

class ConnectivityProbe : public Behaviour {
  public:
    static constexpr const char* kDefaultHost = "example.com";
    // A lookup that takes longer counts as no connection.
    static constexpr float kDefaultTimeoutSeconds = 4.0f;

    std::string host = kDefaultHost;
    float timeoutSeconds = kDefaultTimeoutSeconds;  // wall-clock seconds

    static Ref<ConnectivityProbe> Instance();

    // The callback hears true when the host resolved, false when it did not, the lookup failed or ran
    // out of time. Each check calls its own callback exactly once; an exception it throws is logged.
    void Check(std::function<void(bool)> callback);
    // Checks not answered yet.
    int pendingChecks() const { return pending_; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    struct Lookup;
    Coroutine Await(std::shared_ptr<Lookup> lookup, std::function<void(bool)> callback);
    int pending_ = 0;
};

}  // namespace quorvel
