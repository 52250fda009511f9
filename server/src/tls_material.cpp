/*
 * Makes a local CA and a localhost certificate in memory, and keeps them as PEM files in a
 * directory. loadOrCreate is the entry for stored material: it reads the files back, or calls
 * generateLocal and writes the result. A certificate is built in a fixed order: newCert fills the
 * basic fields, the caller sets the issuer name, addExt adds the extensions and signFullLength
 * comes last, since the signature covers all the rest. OpenSSL failures end in fail, which throws,
 * and the owning pointers free what was made so far.
 */
#include "tls_material.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace topout::tls {
namespace {

// F must return void, which is why BioPtr uses BIO_free_all: BIO_free returns an int and would not
// match.
template <typename T, void (*F)(T*)> struct Deleter {
    void operator()(T* p) const { F(p); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

[[noreturn]] void fail(const char* what) {
    // Takes the earliest error in OpenSSL's queue of this thread. The rest is cleared below, so
    // that a later failure does not report a stale cause.
    unsigned long code = ERR_get_error();
    char buf[256] = {0};
    if (code != 0)
        ERR_error_string_n(code, buf, sizeof buf);
    ERR_clear_error();
    throw std::runtime_error(std::string("TLS material: ") + what + (code ? std::string(": ") + buf : ""));
}

// Fits only OpenSSL calls that return exactly 1 on success; those returning a pointer or a length
// are tested where they are called.
void check(int ok, const char* what) {
    if (ok != 1)
        fail(what);
}

PkeyPtr newKey() {
    PkeyPtr key(EVP_EC_gen("P-256"));
    if (!key)
        fail("key generation");
    return key;
}

void setRandomSerial(X509* cert) {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        fail("random serial");
    bytes[0] &= 0x7f; // keep it positive
    // The bytes are read big-endian, so bytes[0] is the top one; with its high bit cleared the
    // serial fits 16 bytes in DER, without a leading zero byte.
    std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>> bn(BN_bin2bn(bytes, sizeof bytes, nullptr));
    if (!bn || !BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(cert)))
        fail("serial number");
}

void setName(X509_NAME* name, const char* commonName) {
    check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>("Topout local server"), -1, -1, 0),
          "subject O");
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                                     -1, 0),
          "subject CN");
}

// The public key must be set on both certificates before this runs, because "hash" is computed
// from the subject's key. X509_add_ext stores a copy, so ext still frees its own object.
void addExt(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    ExtPtr ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    if (!ext)
        fail("extension");
    check(X509_add_ext(cert, ext.get(), -1), "add extension");
}

X509Ptr newCert(EVP_PKEY* key, const char* commonName, int validDays, long backdateSeconds) {
    X509Ptr cert(X509_new());
    if (!cert)
        fail("X509_new");
    // X.509 counts versions from zero: 2 means v3, the version that allows extensions.
    check(X509_set_version(cert.get(), 2), "version");
    setRandomSerial(cert.get());
    // Both times are offsets in seconds from now, so backdating does not shorten the end: 825 days
    // give 71,280,000 seconds ahead. The cast makes the product a long.
    if (!X509_gmtime_adj(X509_getm_notBefore(cert.get()), -backdateSeconds) ||
        !X509_gmtime_adj(X509_getm_notAfter(cert.get()), static_cast<long>(validDays) * 24 * 3600))
        fail("validity");
    check(X509_set_pubkey(cert.get(), key), "public key");
    setName(X509_get_subject_name(cert.get()), commonName);
    return cert;
}

// Signs `cert` with the P-256 key so that r and s of the ECDSA signature
// each take the full 32 bytes. Some verifiers, the Windows chain check as
// Wine runs it among them, take a shorter r or s (about one signature in
// 128) for a bad signature; every new ECDSA signature is random, so signing
// again gives a full-length one after a few tries at most.
void signFullLength(X509* cert, EVP_PKEY* key, const char* what) {
    // With about one short signature in 128, running out of 64 tries by chance is practically
    // impossible; the bound just keeps the loop finite.
    for (int attempt = 0; attempt < 64; ++attempt) {
        // Returns the signature's length on success, so check does not fit here. Each round
        // replaces the previous signature in cert.
        if (X509_sign(cert, key, EVP_sha256()) <= 0)
            fail(what);
        const ASN1_BIT_STRING* signature = nullptr;
        X509_get0_signature(&signature, nullptr, cert);
        // d2i_ECDSA_SIG moves the pointer it is given, hence a local one. The bytes themselves
        // stay owned by cert.
        const unsigned char* der = ASN1_STRING_get0_data(signature);
        std::unique_ptr<ECDSA_SIG, Deleter<ECDSA_SIG, ECDSA_SIG_free>> parsed(
            d2i_ECDSA_SIG(nullptr, &der, ASN1_STRING_length(signature)));
        if (!parsed)
            fail(what);
        const BIGNUM* r = nullptr;
        const BIGNUM* s = nullptr;
        ECDSA_SIG_get0(parsed.get(), &r, &s);
        // BN_num_bytes leaves out leading zero bytes: an r below 2^248 counts as 31 bytes or fewer
        // and leads to another try.
        if (BN_num_bytes(r) == 32 && BN_num_bytes(s) == 32)
            return;
    }
    fail(what);
}

std::string certPem(X509* cert) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1)
        fail("write certificate");
    char* data = nullptr;
    // data points into the BIO's own buffer and has no terminating zero, so the text is copied by
    // length before bio is freed.
    long len = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(len));
}

std::string keyPem(EVP_PKEY* key) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        fail("write key");
    char* data = nullptr;
    long len = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(len));
}

} // namespace

Material generateLocal(int validDays) {
    // Clocks of clients may lag a little; start validity an hour back.
    constexpr long backdate = 3600;

    // Each CA gets a name of its own: a client that has trusted an earlier
    // one (a data dir made anew, or many test servers in one process) would
    // otherwise find two issuers of that name, and the Windows chain builder
    // as Wine runs it picks one by name alone.
    unsigned char tag[4];
    if (RAND_bytes(tag, sizeof tag) != 1)
        fail("random CA name");
    char caName[32];
    // 16 characters of text, 8 hex digits and the terminating zero make 25 bytes, within the 32 of
    // caName.
    std::snprintf(caName, sizeof caName, "Topout local CA %02x%02x%02x%02x", tag[0], tag[1], tag[2], tag[3]);

    PkeyPtr caKey = newKey();
    // One day longer than the server certificate, so that the issuer does not expire first: 826
    // days against 825.
    X509Ptr ca = newCert(caKey.get(), caName, validDays + 1, backdate);
    check(X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get())), "CA issuer");
    // pathlen:0 lets this CA sign server certificates but no further CA below it.
    addExt(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    addExt(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExt(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    // Copies the issuer's subject key identifier. The CA is its own issuer, so the line above has
    // to run first.
    addExt(ca.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    signFullLength(ca.get(), caKey.get(), "sign CA");

    PkeyPtr key = newKey();
    X509Ptr leaf = newCert(key.get(), "localhost", validDays, backdate);
    // Must equal the CA's subject, since clients find the issuer by this name.
    check(X509_set_issuer_name(leaf.get(), X509_get_subject_name(ca.get())), "issuer");
    addExt(leaf.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExt(leaf.get(), ca.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExt(leaf.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    addExt(leaf.get(), ca.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
    addExt(leaf.get(), ca.get(), NID_subject_key_identifier, "hash");
    addExt(leaf.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    signFullLength(leaf.get(), caKey.get(), "sign certificate");

    // The CA's private key is not returned and is freed here, so no further certificate can be
    // signed under this CA.
    return Material{certPem(ca.get()), certPem(leaf.get()), keyPem(key.get())};
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream ss;
    // An empty file sets the fail bit on ss only, and the result is then an empty string.
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::filesystem::path& path, const std::string& content, bool ownerOnly) {
    namespace fs = std::filesystem;
    // The temporary file lies beside the target, which keeps the rename within one directory.
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error("cannot write " + tmp.string());
        if (ownerOnly) {
            std::error_code ec;
            fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
        }
        out << content;
        // Buffered output may fail only when flushed; testing the stream before that could let a
        // truncated file replace the good one.
        out.flush();
        if (!out)
            throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, path);
}

Material loadOrCreate(const std::filesystem::path& dir, int validDays) {
    namespace fs = std::filesystem;
    const fs::path ca = dir / kCaFileName, cert = dir / kCertFileName, key = dir / kKeyFileName;
    // One missing file means all three are made anew, because a key, certificate and CA from
    // different runs would not match.
    if (fs::exists(ca) && fs::exists(cert) && fs::exists(key))
        return Material{readFile(ca), readFile(cert), readFile(key)};
    fs::create_directories(dir);
    Material m = generateLocal(validDays);
    // An interruption while filling an empty directory leaves at least one file missing, so the
    // next call generates the set again.
    writeFile(key, m.keyPem, true);
    writeFile(cert, m.certPem);
    writeFile(ca, m.caCertPem);
    return m;
}

} // namespace topout::tls
