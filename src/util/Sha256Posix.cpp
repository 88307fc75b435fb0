#include <openssl/err.h>
#include <openssl/evp.h>

#include "util/Sha256.h"

namespace halvecor {

namespace {

[[noreturn]] void fail(const char* step) {
  const unsigned long code = ERR_get_error();
  char reason[256] = "unknown reason";
  if (code != 0) ERR_error_string_n(code, reason, sizeof reason);
  throw HashError(std::string("SHA-256 ") + step + " failed: " + reason);
}

// The algorithm, looked up once: a digest started with EVP_sha256() looks it up in the library's
// tables every time, which costs a small file more than hashing its bytes.
const EVP_MD* sha256Algorithm() {
  static const EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return fetched ? fetched : EVP_sha256();
}

}  // namespace

struct Sha256::Impl {
  Impl() : context(EVP_MD_CTX_new()) {
    if (!context) fail("context");
    start();
  }
  ~Impl() { EVP_MD_CTX_free(context); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void start() {
    if (EVP_DigestInit_ex(context, sha256Algorithm(), nullptr) != 1) fail("start");
  }

  EVP_MD_CTX* context;
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {}
Sha256::~Sha256() = default;

void Sha256::update(const void* data, std::size_t size) {
  if (size > 0 && EVP_DigestUpdate(impl_->context, data, size) != 1) fail("update");
}

Sha256Digest Sha256::finish() {
  Sha256Digest digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(impl_->context, digest.data(), &length) != 1 || length != digest.size())
    fail("finish");
  impl_->start();
  return digest;
}

}  // namespace halvecor
