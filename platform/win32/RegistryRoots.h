#pragma once
// The predefined root keys, shared by the registry calls (Registry.h) and
// the hive they work on (RegistryHive.h).

#include "platform/win32/WinTypes.h"

#include <cstdint>

inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});
