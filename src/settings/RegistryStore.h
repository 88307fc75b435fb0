#pragma once

#include <memory>
#include <string>

#include "settings/SettingsStore.h"

namespace halvecor {

// The user's own key, under HKEY_CURRENT_USER.
inline constexpr const wchar_t* kUserKeyPath = L"Software\\Kestrum\\Halvecor";

// Windows only: the store of the key keyPath under HKEY_CURRENT_USER (created with its parents when
// missing). Each write reaches the registry as it is made, value by value, so commit() has nothing
// left to do; names and texts are stored as UTF-16 strings (REG_SZ), numbers as REG_DWORD.
std::unique_ptr<SettingsStore> openRegistryStore(std::wstring keyPath = kUserKeyPath);

}  // namespace halvecor
