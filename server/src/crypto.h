#pragma once

#include <string>
#include <string_view>

namespace topout::server::crypto {

// "scrypt$N$r$p$<salt hex>$<hash hex>" with a random 16-byte salt.
std::string hashPassword(std::string_view password);
// Constant-time comparison against a stored hash; false for a malformed hash.
bool verifyPassword(std::string_view password, const std::string& stored);

// Lower-case hex of n random bytes from the OpenSSL CSPRNG.
std::string randomHex(size_t bytes);
// Base64url (RFC 4648, no padding) of n random bytes from the OpenSSL CSPRNG:
// 4 characters for each 3 bytes.
std::string randomBase64Url(size_t bytes);
// Lower-case hex SHA-256 of data.
std::string sha256Hex(std::string_view data);
// A password for generated accounts: 16 characters from an unambiguous alphabet.
std::string generatePassword();

} // namespace topout::server::crypto
