// The system's host name lookup.
#include "platform/network/host_resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <mutex>

namespace quorvel {

namespace {

// The mutex guards the pointer only. Resolve runs outside it, so a slow lookup does not hold up
// Current or Set.
struct ResolverSlot {
    std::mutex mutex;
    std::shared_ptr<HostResolver> resolver;
};

ResolverSlot& Slot() {
    static ResolverSlot slot;
    return slot;
}

// A host name: letters, digits, dots and dashes, not too long (no option or path can ride along).
bool IsHostName(const std::string& host) {
    // A leading dash or dot is refused here, since the character check below would let both
    // through.
    if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.') return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-';
    });
}

}  // namespace

HostLookup SystemHostResolver::Resolve(const std::string& host) {
    HostLookup result;
    if (!IsHostName(host)) {
        result.error = "'" + host + "' is not a host name";
        return result;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps getaddrinfo from listing the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
    // A failed lookup leaves no list to free, so returning here skips freeaddrinfo.
    if (status != 0) {
        result.error = ::gai_strerror(status);
        return result;
    }
    for (const addrinfo* a = list; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* where =
            a->ai_family == AF_INET
                ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr)
                : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr);
        if ((a->ai_family == AF_INET || a->ai_family == AF_INET6) &&
            ::inet_ntop(a->ai_family, where, text, sizeof text)) {
            const std::string address(text);
            // Drops repeats but keeps the order in which the system listed the addresses.
            if (std::find(result.addresses.begin(), result.addresses.end(), address) ==
                result.addresses.end())
                result.addresses.push_back(address);
        }
    }
    ::freeaddrinfo(list);
    // Reached when the lookup succeeded but gave no IPv4 or IPv6 address; a result that is not
    // ok() thus still has an error text.
    if (result.addresses.empty()) result.error = "no address";
    return result;
}

std::shared_ptr<HostResolver> HostResolvers::Current() {
    std::lock_guard lock(Slot().mutex);
    // Made under the lock, so two first callers share one resolver. After Set with null, the next
    // call makes a system resolver here. The returned shared_ptr keeps a resolver alive for its
    // caller even if Set replaces it meanwhile.
    if (!Slot().resolver) Slot().resolver = std::make_shared<SystemHostResolver>();
    return Slot().resolver;
}

void HostResolvers::Set(std::shared_ptr<HostResolver> resolver) {
    std::lock_guard lock(Slot().mutex);
    Slot().resolver = std::move(resolver);
}

}  // namespace quorvel
