#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace halvecor {

// A failure of the store: a missing or mistyped number, a value that cannot be written.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A number the key does not hold at all, as opposed to one it holds but cannot give (another type, a
// failed read): a store written by an older program lacks the newer values.
class SettingsMissing : public SettingsError {
 public:
  using SettingsError::SettingsError;
};

// One opened key of named values, with the registry's semantics: a missing string reads empty; a
// missing number (SettingsMissing), or a value of the other type, is an error. Writes are kept until
// commit(), which merges them value by value into what is stored now. Value names and texts are UTF-8.
class SettingsKey {
 public:
  virtual ~SettingsKey() = default;
  virtual std::string readString(std::string_view name) = 0;
  virtual std::uint32_t readInteger(std::string_view name) = 0;
  // Whether the key holds a value of that name, of either type: an empty text is held, a missing
  // one is not.
  virtual bool holds(std::string_view name) = 0;
  virtual void writeString(std::string_view name, std::string_view value) = 0;
  virtual void writeInteger(std::string_view name, std::uint32_t value) = 0;
  // Stores what was written; throws SettingsError when it cannot. Safe to call twice.
  virtual void commit() = 0;
};

// The per-user store. openKey creates the key when it is missing; it returns nullptr when the key
// can be neither opened nor created, or when what holds it cannot be read whole (a damaged settings
// file): such a store is never written over.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::unique_ptr<SettingsKey> openKey() = 0;
  // The key as it is stored, for a look that must change nothing: neither the key nor anything on
  // the way to it is created, and a key that does not exist reads as an empty one. It is for reading:
  // nothing written to it is stored (the write or the commit throws SettingsError). nullptr when the key
  // exists but cannot be read. A store whose openKey() leaves no trace need not override it.
  virtual std::unique_ptr<SettingsKey> openKeyToRead() { return openKey(); }
  // Why the last openKey() gave no key, naming the store's file and the system's reason; empty when
  // the store cannot say.
  virtual std::string whyNotOpened() const { return {}; }
};

// What a store does while another program holds the lock it saves under: waiting is told once, with
// the lock file, before the wait; stillWaiting is asked a few times a second and ends the wait (the
// save then fails) when it returns false. Without them the store waits until it has the lock.
struct SettingsLockWait {
  std::function<void(const std::filesystem::path& lockFile)> waiting;
  std::function<bool()> stillWaiting;
};

// The user's own store: HKEY_CURRENT_USER\Software\Kestrum\Halvecor on Windows (no lock to wait
// for); elsewhere the file $XDG_CONFIG_HOME/Kestrum/Halvecor.reg (~/.config when the variable is unset).
std::unique_ptr<SettingsStore> openUserSettingsStore(SettingsLockWait wait = {});

}  // namespace halvecor
