#include "client_address.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

namespace topout::server {

namespace {

using Address = std::array<uint8_t, 16>;

bool isMappedV4(const Address& a) {
    static constexpr uint8_t prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(a.data(), prefix, sizeof prefix) == 0;
}

// An address written as inet_pton reads it (no brackets, port or zone);
// IPv4 comes back mapped into IPv6. The second value says it was IPv4 text.
std::optional<std::pair<Address, bool>> parseAddress(std::string_view text) {
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN)
        return std::nullopt;
    const std::string s(text);
    Address a{};
    if (s.find(':') == std::string::npos) {
        in_addr v4{};
        if (inet_pton(AF_INET, s.c_str(), &v4) != 1)
            return std::nullopt;
        a[10] = a[11] = 0xff;
        std::memcpy(a.data() + 12, &v4, 4);
        return std::pair{a, true};
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, s.c_str(), &v6) != 1)
        return std::nullopt;
    std::memcpy(a.data(), &v6, 16);
    return std::pair{a, false};
}

std::string canonical(const Address& a) {
    char out[INET6_ADDRSTRLEN] = {};
    if (isMappedV4(a))
        inet_ntop(AF_INET, a.data() + 12, out, sizeof out);
    else
        inet_ntop(AF_INET6, a.data(), out, sizeof out);
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::optional<AddressRange> AddressRange::parse(std::string_view text) {
    const size_t slash = text.find('/');
    const auto address = parseAddress(text.substr(0, slash));
    if (!address)
        return std::nullopt;
    AddressRange range;
    range.base_ = address->first;
    const int width = address->second ? 32 : 128;
    int bits = width;
    if (slash != std::string_view::npos) {
        const std::string_view digits = text.substr(slash + 1);
        if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        std::from_chars(digits.data(), digits.data() + digits.size(), bits);
        if (bits > width)
            return std::nullopt;
    }
    range.bits_ = bits + (128 - width);
    // Clear the bits below the prefix, so that "10.1.2.3/8" is 10.0.0.0/8.
    for (int i = range.bits_; i < 128; ++i)
        range.base_[i / 8] &= static_cast<uint8_t>(~(0x80u >> (i % 8)));
    return range;
}

bool AddressRange::contains(const Address& address) const {
    const int whole = bits_ / 8, rest = bits_ % 8;
    if (std::memcmp(address.data(), base_.data(), whole) != 0)
        return false;
    if (rest == 0)
        return true;
    const uint8_t mask = static_cast<uint8_t>(0xff00u >> rest);
    return (address[whole] & mask) == base_[whole];
}

bool TrustedProxies::trusts(const Address& address) const {
    for (const auto& range : ranges_)
        if (range.contains(address))
            return true;
    return false;
}

bool TrustedProxies::trusts(std::string_view address) const {
    const auto parsed = parseAddress(address);
    return parsed && trusts(parsed->first);
}

std::string TrustedProxies::clientAddress(std::string_view peer, std::string_view forwardedFor) const {
    const auto peerAddress = parseAddress(peer);
    if (!peerAddress)
        return std::string(peer);
    const std::string self = canonical(peerAddress->first);
    if (!trusts(peerAddress->first))
        return self;
    if (trimmed(forwardedFor).empty())
        return self;
    for (std::string_view rest = forwardedFor;;) {
        const size_t comma = rest.rfind(',');
        const auto address = parseAddress(trimmed(comma == std::string_view::npos ? rest : rest.substr(comma + 1)));
        if (!address)
            return self;
        if (!trusts(address->first))
            return canonical(address->first);
        if (comma == std::string_view::npos)
            return canonical(address->first); // every entry a trusted proxy: the furthest one
        rest = rest.substr(0, comma);
    }
}

} // namespace topout::server
