#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "settings/RegistryStore.h"
#include "settings/SettingsStore.h"
#include "util/SystemReason.h"
#include "util/Types.h"

namespace halvecor {

namespace {

std::wstring wide(std::string_view utf8) {
  return pathFromText(utf8).native();
}
std::string utf8(const std::wstring& text) {
  return pathText(Path(text));
}

// An open registry key, closed once. A key opened for reading has no handle when it does not exist:
// it reads as an empty key.
class RegistryKey final : public SettingsKey {
 public:
  explicit RegistryKey(HKEY key, bool readOnly = false) : key_(key), readOnly_(readOnly) {}
  ~RegistryKey() override {
    if (key_) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // A REG_EXPAND_SZ text (as an administrator may set a folder, "%USERPROFILE%\Recordings") is
  // given as the program uses it, its variables expanded.
  std::string readString(std::string_view name) override {
    const auto stored = storedText(name);
    if (!stored) return {};
    return utf8(stored->expandable ? expanded(stored->text) : stored->text);
  }

  std::uint32_t readInteger(std::string_view name) override {
    // A key that is not there holds no value at all: an account that never ran the window.
    if (!key_) throw SettingsMissing("Value '" + std::string(name) + "' is missing");
    DWORD type = 0;
    DWORD value = 0;
    DWORD bytes = sizeof value;
    const LONG rc =
        RegQueryValueExW(key_, wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes);
    if (rc == ERROR_FILE_NOT_FOUND) throw SettingsMissing("Value '" + std::string(name) + "' is missing");
    if (rc == ERROR_MORE_DATA || (rc == ERROR_SUCCESS && (type != REG_DWORD || bytes != sizeof value)))
      throw SettingsError(invalidType(name));
    if (rc != ERROR_SUCCESS) fail(name, rc);
    return value;
  }

  bool holds(std::string_view name) override {
    if (!key_) return false;
    return RegQueryValueExW(key_, wide(name).c_str(), nullptr, nullptr, nullptr, nullptr) !=
           ERROR_FILE_NOT_FOUND;
  }

  void writeString(std::string_view name, std::string_view value) override {
    if (readOnly_) failWrite(name);
    const std::wstring text = wide(value);
    // A REG_EXPAND_SZ that still gives this text stays as it was set, variables and all.
    try {
      if (const auto stored = storedText(name);
          stored && stored->expandable && expanded(stored->text) == text)
        return;
    } catch (const SettingsError&) {
    }
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    const LONG rc = RegSetValueExW(key_, wide(name).c_str(), 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(text.c_str()), bytes);
    if (rc != ERROR_SUCCESS) failWrite(name);
  }

  void writeInteger(std::string_view name, std::uint32_t value) override {
    if (readOnly_) failWrite(name);
    const DWORD number = value;
    const LONG rc = RegSetValueExW(key_, wide(name).c_str(), 0, REG_DWORD,
                                   reinterpret_cast<const BYTE*>(&number), sizeof number);
    if (rc != ERROR_SUCCESS) failWrite(name);
  }

  // The registry stores each write as it is made.
  void commit() override {}

 private:
  struct StoredText {
    std::wstring text;
    bool expandable;  // REG_EXPAND_SZ
  };

  // The text of a REG_SZ or REG_EXPAND_SZ value as stored; nullopt when there is no such value.
  std::optional<StoredText> storedText(std::string_view name) {
    if (!key_) return std::nullopt;
    const std::wstring wname = wide(name);
    for (;;) {
      DWORD type = 0;
      DWORD bytes = 0;
      LONG rc = RegQueryValueExW(key_, wname.c_str(), nullptr, &type, nullptr, &bytes);
      if (rc == ERROR_FILE_NOT_FOUND) return std::nullopt;
      if (rc != ERROR_SUCCESS) fail(name, rc);
      if (type != REG_SZ && type != REG_EXPAND_SZ) throw SettingsError(invalidType(name));
      std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
      DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
      rc = RegQueryValueExW(key_, wname.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got);
      if (rc == ERROR_MORE_DATA) continue;  // it grew meanwhile
      if (rc == ERROR_FILE_NOT_FOUND) return std::nullopt;
      if (rc != ERROR_SUCCESS) fail(name, rc);
      if (type != REG_SZ && type != REG_EXPAND_SZ) throw SettingsError(invalidType(name));
      text.resize(got / sizeof(wchar_t));
      while (!text.empty() && text.back() == L'\0') text.pop_back();
      return StoredText{std::move(text), type == REG_EXPAND_SZ};
    }
  }

  // A variable that is not set stays as written ("%NOSUCH%\x"), as the system leaves it.
  static std::wstring expanded(const std::wstring& text) {
    for (DWORD size = static_cast<DWORD>(text.size()) + 1;;) {
      std::wstring out(size, L'\0');
      const DWORD needed = ExpandEnvironmentStringsW(text.c_str(), out.data(), size);
      if (needed == 0) return text;
      if (needed <= size) {
        out.resize(needed - 1);
        return out;
      }
      size = needed;
    }
  }

  static std::string invalidType(std::string_view name) {
    return "Invalid data type for '" + std::string(name) + "'";
  }
  [[noreturn]] static void fail(std::string_view name, LONG) {
    throw SettingsError("Failed to get data for '" + std::string(name) + "'");
  }
  [[noreturn]] static void failWrite(std::string_view name) {
    throw SettingsError("Failed to set data for '" + std::string(name) + "'");
  }

  HKEY key_;
  bool readOnly_;
};

class RegistryStore final : public SettingsStore {
 public:
  explicit RegistryStore(std::wstring keyPath) : keyPath_(std::move(keyPath)) {}

  std::unique_ptr<SettingsKey> openKey() override {
    whyNotOpened_.clear();
    HKEY key = nullptr;
    const LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS) return notOpened(rc);
    return std::make_unique<RegistryKey>(key);
  }

  std::unique_ptr<SettingsKey> openKeyToRead() override {
    whyNotOpened_.clear();
    HKEY key = nullptr;
    const LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, keyPath_.c_str(), 0, KEY_READ, &key);
    // The key, or a key above it, is not there: an account that never ran the window.
    if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND)
      return std::make_unique<RegistryKey>(nullptr, true);
    if (rc != ERROR_SUCCESS) return notOpened(rc);
    return std::make_unique<RegistryKey>(key, true);
  }

  std::string whyNotOpened() const override { return whyNotOpened_; }

 private:
  std::unique_ptr<SettingsKey> notOpened(LONG rc) {
    whyNotOpened_ = "The registry key HKEY_CURRENT_USER\\" + utf8(keyPath_) +
                    " cannot be opened: " + systemReason(static_cast<unsigned long>(rc));
    return nullptr;
  }

  std::wstring keyPath_;
  std::string whyNotOpened_;
};

}  // namespace

std::unique_ptr<SettingsStore> openRegistryStore(std::wstring keyPath) {
  return std::make_unique<RegistryStore>(std::move(keyPath));
}

std::unique_ptr<SettingsStore> openUserSettingsStore(SettingsLockWait) {
  return openRegistryStore(kUserKeyPath);
}

}  // namespace halvecor
