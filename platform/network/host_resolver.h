// HostResolver: turns a host name into its network addresses, the question the connectivity check asks.
// The system's lookup blocks for as long as the network takes to answer, so callers run it off the main
// thread; tests hand in a resolver of their own.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quorvel {

struct HostLookup {
    std::vector<std::string> addresses;  // numeric, IPv4 or IPv6; empty when the name did not resolve
    std::string error;                   // why not, when it did not
    bool ok() const { return !addresses.empty(); }
};

class HostResolver {
  public:
    virtual ~HostResolver() = default;
    // May block; safe to call from any thread.
    virtual HostLookup Resolve(const std::string& host) = 0;
};

// The system's lookup (getaddrinfo).
class SystemHostResolver : public HostResolver {
  public:
    HostLookup Resolve(const std::string& host) override;
};

// The resolver the game uses: the system's unless one was set (tests).
class HostResolvers {
  public:
    static std::shared_ptr<HostResolver> Current();
    // None: back to the system's.
    static void Set(std::shared_ptr<HostResolver> resolver);
};

}  // namespace quorvel
