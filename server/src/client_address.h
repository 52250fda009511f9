#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace topout::server {

// An IPv4 or IPv6 address range: an address with the number of leading bits
// that must match ("10.0.0.0/8", "::1/128"; a bare address is all its bits).
// IPv4 addresses are held as IPv4-mapped IPv6 ones (::ffff:a.b.c.d), so that
// an IPv4 range also holds the mapped form a dual-stack socket reports.
class AddressRange {
public:
    // nullopt for anything but an address or address/prefix.
    static std::optional<AddressRange> parse(std::string_view text);
    bool contains(const std::array<uint8_t, 16>& address) const;

private:
    std::array<uint8_t, 16> base_{};
    int bits_ = 128;
};

// The address a request came from. The peer's address, unless the peer is a
// proxy we trust: then the proxies' X-Forwarded-For entries (all its header
// lines, joined with commas in the order received) are read from the right,
// skipping trusted proxies, and the first other one is the client. Entries
// before it were written by the client and are not believed. An entry that
// is not an address means the peer itself; when every entry is a trusted
// proxy, the leftmost is the client. Addresses come back in their
// canonical form ("2001:db8::1", IPv4-mapped ones as IPv4).
class TrustedProxies {
public:
    TrustedProxies() = default;
    explicit TrustedProxies(std::vector<AddressRange> ranges) : ranges_(std::move(ranges)) {}

    bool empty() const { return ranges_.empty(); }
    bool trusts(std::string_view address) const;
    std::string clientAddress(std::string_view peer, std::string_view forwardedFor) const;

private:
    bool trusts(const std::array<uint8_t, 16>& address) const;
    std::vector<AddressRange> ranges_;
};

} // namespace topout::server
