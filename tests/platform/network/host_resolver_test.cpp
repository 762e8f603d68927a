// The system's host lookup: a local name resolves without a network, and a malformed one is refused before it
// reaches the system.
#include "platform/network/host_resolver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvel {
namespace {

TEST(SystemHostResolver, ResolvesLocalNamesAndRefusesWhatIsNoHostName) {
    SystemHostResolver resolver;
    const HostLookup local = resolver.Resolve("localhost");
    ASSERT_TRUE(local.ok()) << local.error;
    EXPECT_TRUE(std::any_of(local.addresses.begin(), local.addresses.end(),
                            [](const std::string& a) { return a == "127.0.0.1" || a == "::1"; }));

    for (const char* bad : {"", "-oProxyCommand", "a b", "host/path", "name;rm"}) {
        const HostLookup r = resolver.Resolve(bad);
        EXPECT_FALSE(r.ok()) << bad;
        EXPECT_NE(r.error.find("not a host name"), std::string::npos) << bad;
    }
}

}  // namespace
}  // namespace quorvel
