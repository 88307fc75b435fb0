#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace halvecor {

using Sha256Digest = std::array<unsigned char, 32>;

// The system's hashing failed (a library that cannot be loaded, an algorithm the system refuses).
class HashError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// SHA-256 of a stream of bytes, computed by the platform's kept library: OpenSSL's libcrypto
// elsewhere, CNG on Windows. Throws HashError when the library fails. After finish() the object
// starts a new digest.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(const void* data, std::size_t size);
  void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
  Sha256Digest finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The digest as 64 lower-case hex digits.
std::string hexText(const Sha256Digest& digest);

}  // namespace halvecor
