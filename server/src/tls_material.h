#pragma once

#include <filesystem>
#include <string>

namespace topout::tls {

// PEM texts of a local certificate authority and of a server certificate it signed.
struct Material {
    std::string caCertPem;
    std::string certPem;
    std::string keyPem; // private key of certPem (PKCS#8, unencrypted)
};

// A fresh throwaway CA and a server certificate signed by it, valid for
// DNS:localhost, IP:127.0.0.1 and IP:::1; EC P-256 keys, SHA-256 signatures.
// Throws std::runtime_error when OpenSSL fails.
Material generateLocal(int validDays = 825);

// File names used inside a data directory.
inline constexpr const char* kCaFileName = "ca.pem";
inline constexpr const char* kCertFileName = "server-cert.pem";
inline constexpr const char* kKeyFileName = "server-key.pem";

// Reads the three files from dir when all exist; otherwise generates new
// material and writes it there (the key file with mode 0600). Returns the material.
Material loadOrCreate(const std::filesystem::path& dir, int validDays = 825);

// Whole-file helpers; readFile throws std::runtime_error when the file cannot be read.
std::string readFile(const std::filesystem::path& path);
// Writes atomically (temporary file + rename); ownerOnly restricts the mode to 0600.
void writeFile(const std::filesystem::path& path, const std::string& content, bool ownerOnly = false);

} // namespace topout::tls
