#include "crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace topout::server::crypto {
namespace {

// scrypt cost: 32 MiB, three lanes (a recommended combination for interactive logins).
constexpr uint64_t kN = 1u << 15;
constexpr uint64_t kR = 8;
constexpr uint64_t kP = 3;
constexpr size_t kSaltLen = 16;
constexpr size_t kHashLen = 32;

std::string toHex(const unsigned char* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = digits[p[i] >> 4];
        out[2 * i + 1] = digits[p[i] & 15];
    }
    return out;
}

bool fromHex(std::string_view hex, std::vector<unsigned char>& out) {
    if (hex.size() % 2)
        return false;
    out.resize(hex.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        // Both characters must be consumed: "4g" stops after the 4, which the pointer check
        // catches.
        auto r = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, out[i], 16);
        if (r.ec != std::errc() || r.ptr != hex.data() + 2 * i + 2)
            return false;
    }
    return true;
}

std::vector<unsigned char> derive(std::string_view password, const std::vector<unsigned char>& salt, uint64_t n,
                                  uint64_t r, uint64_t p, size_t len) {
    std::vector<unsigned char> out(len);
    // The 256 MiB is a ceiling; costs that need more make the call fail and so throw.
    if (EVP_PBE_scrypt(password.data(), password.size(), salt.data(), salt.size(), n, r, p, 256ull * 1024 * 1024,
                       out.data(), out.size()) != 1)
        throw std::runtime_error("scrypt failed");
    return out;
}

void randomBytes(unsigned char* p, size_t n) {
    if (RAND_bytes(p, static_cast<int>(n)) != 1)
        throw std::runtime_error("random generator failed");
}

} // namespace

// The salt is drawn anew on each call, so hashing the same password twice gives different texts.
// The six parts are joined by "$", which neither the numbers nor the hex can contain.
std::string hashPassword(std::string_view password) {
    std::vector<unsigned char> salt(kSaltLen);
    randomBytes(salt.data(), salt.size());
    auto hash = derive(password, salt, kN, kR, kP, kHashLen);
    return "scrypt$" + std::to_string(kN) + "$" + std::to_string(kR) + "$" + std::to_string(kP) + "$" +
           toHex(salt.data(), salt.size()) + "$" + toHex(hash.data(), hash.size());
}

bool verifyPassword(std::string_view password, const std::string& stored) {
    std::vector<std::string_view> parts;
    std::string_view rest(stored);
    for (size_t pos; (pos = rest.find('$')) != std::string_view::npos; rest.remove_prefix(pos + 1))
        parts.push_back(rest.substr(0, pos));
    parts.push_back(rest);
    if (parts.size() != 6 || parts[0] != "scrypt")
        return false;
    uint64_t n = 0, r = 0, p = 0;
    auto num = [](std::string_view s, uint64_t& v) {
        auto res = std::from_chars(s.data(), s.data() + s.size(), v);
        return res.ec == std::errc() && res.ptr == s.data() + s.size();
    };
    std::vector<unsigned char> salt, expected;
    // An empty expected hash must be refused, since comparing zero bytes would match every
    // password. The limits on n, r and p bound the work a stored text can demand.
    if (!num(parts[1], n) || !num(parts[2], r) || !num(parts[3], p) || !fromHex(parts[4], salt) ||
        !fromHex(parts[5], expected) || expected.empty() || n > (1u << 20) || r > 32 || p > 16)
        return false;
    auto actual = derive(password, salt, n, r, p, expected.size());
    // The time this comparison takes does not depend on how many leading bytes agree.
    return CRYPTO_memcmp(actual.data(), expected.data(), expected.size()) == 0;
}

std::string randomHex(size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    randomBytes(buf.data(), buf.size());
    return toHex(buf.data(), buf.size());
}

std::string randomBase64Url(size_t bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::vector<unsigned char> buf(bytes);
    randomBytes(buf.data(), buf.size());
    std::string out;
    out.reserve((bytes * 4 + 2) / 3);
    unsigned bits = 0;
    int held = 0;
    for (unsigned char b : buf) {
        bits = (bits << 8) | b;
        held += 8;
        while (held >= 6) {
            held -= 6;
            out.push_back(kAlphabet[(bits >> held) & 0x3f]);
        }
    }
    if (held > 0)
        out.push_back(kAlphabet[(bits << (6 - held)) & 0x3f]);
    return out;
}

std::string sha256Hex(std::string_view data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return toHex(md, len);
}

std::string generatePassword() {
    static const char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKMNPQRSTUVWXYZ23456789";
    constexpr size_t size = sizeof alphabet - 1; // 54
    std::string out;
    while (out.size() < 16) {
        unsigned char b;
        randomBytes(&b, 1);
        // 216 is the largest multiple of 54 that fits in a byte. Keeping 216 to 255 would give the
        // first 40 characters five chances in 256 against four; a dropped byte just costs another
        // turn.
        if (b < 54 * 4) // reject to keep the choice uniform
            out += alphabet[b % size];
    }
    return out;
}

} // namespace topout::server::crypto
