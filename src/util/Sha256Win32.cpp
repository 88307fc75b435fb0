/*
 * Computes SHA-256 through CNG: Impl opens the algorithm provider once and holds one hash object,
 * which update feeds and finish closes and replaces with a fresh one, so one Sha256 can hash
 * several streams in turn. Each failing status becomes a HashError naming the step.
 */
#include <windows.h>
// after windows.h
#include <bcrypt.h>

#include <algorithm>
#include <limits>

#include "util/Sha256.h"
#include "util/SystemReason.h"

namespace halvecor {

namespace {

// CNG's status codes are NTSTATUS; a few map to texts the system can give.
[[noreturn]] void fail(const char* step, NTSTATUS status) {
  throw HashError(std::string("SHA-256 ") + step +
                  " failed: " + systemReason(static_cast<unsigned long>(status)));
}

// Success and informational NTSTATUS values have the high bit clear, so they are not negative.
constexpr bool succeeded(NTSTATUS status) {
  return status >= 0;
}

}  // namespace

struct Sha256::Impl {
  Impl() {
    if (const NTSTATUS s = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
        !succeeded(s))
      fail("provider", s);
    start();
  }
  ~Impl() {
    // hash is null when finish destroyed it and the fresh start then failed.
    if (hash) BCryptDestroyHash(hash);
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void start() {
    // The object buffer is left to CNG (allowed since Windows 7).
    if (const NTSTATUS s = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0); !succeeded(s))
      fail("start", s);
  }

  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {}
Sha256::~Sha256() = default;

void Sha256::update(const void* data, std::size_t size) {
  auto* bytes = static_cast<UCHAR*>(const_cast<void*>(data));  // CNG takes a non-const pointer, reads only
  while (size > 0) {
    // BCryptHashData takes a 32-bit length, so data goes in pieces of at most 4 GiB less one byte:
    // 5 GiB is fed as that piece, then 1 GiB and one byte.
    const ULONG part = static_cast<ULONG>(std::min<std::size_t>(size, std::numeric_limits<ULONG>::max()));
    if (const NTSTATUS s = BCryptHashData(impl_->hash, bytes, part, 0); !succeeded(s)) fail("update", s);
    bytes += part;
    size -= part;
  }
}

Sha256Digest Sha256::finish() {
  Sha256Digest digest{};
  const NTSTATUS s = BCryptFinishHash(impl_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
  // The hash is destroyed whether or not finishing succeeded, and nulled so the destructor does
  // not free it again.
  BCryptDestroyHash(impl_->hash);
  impl_->hash = nullptr;
  if (!succeeded(s)) fail("finish", s);
  // A fresh hash object makes the next update begin a new digest.
  impl_->start();
  return digest;
}

}  // namespace halvecor
