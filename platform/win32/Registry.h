#pragma once
// The Win32 registry calls over the current in-memory hive (RegistryHive.h).
// Handles returned by RegOpenKeyEx/RegCreateKeyEx stay bound to the hive they
// were opened in; the predefined roots always mean the current hive.

#include "platform/win32/RegistryRoots.h"
#include "platform/win32/WinTypes.h"

using REGSAM = DWORD;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key; ERROR_FILE_NOT_FOUND when it is missing.
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
// Opens the key, creating it and any missing parents first. A name longer
// than 255 characters or holding a line break, or a key more than 512 levels
// deep, gives ERROR_INVALID_PARAMETER and creates nothing.
LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                    REGSAM access, void* securityAttributes, HKEY* result, DWORD* disposition);
LONG RegCloseKey(HKEY key);
// Marks the hive for saving: the store behind it writes it out when its
// owner saves changes.
LONG RegFlushKey(HKEY key);

// With data null only the type and size are returned. A buffer that is too
// small gives ERROR_MORE_DATA and the size needed.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* dataSize);
// A value name holding a line break gives ERROR_INVALID_PARAMETER: the
// store could not write it back.
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD dataSize);
LONG RegDeleteValue(HKEY key, const char* valueName);
// Deletes the key together with all of its subkeys.
LONG RegDeleteKey(HKEY key, const char* subKey);

// Enumerate in creation order; ERROR_NO_MORE_ITEMS past the end. nameLength
// is the buffer size in characters on entry and the name's length (without
// the terminating zero) on success.
LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD* reserved,
                  DWORD* type, BYTE* data, DWORD* dataSize);
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD* reserved,
                  char* keyClass, DWORD* classLength, void* lastWriteTime);

// Any pointer may be null. Lengths are in characters without the terminating
// zero; the longest data is in bytes. Security and write time are not kept.
LONG RegQueryInfoKey(HKEY key, char* keyClass, DWORD* classLength, DWORD* reserved,
                     DWORD* subKeyCount, DWORD* maxSubKeyLength, DWORD* maxClassLength,
                     DWORD* valueCount, DWORD* maxValueNameLength, DWORD* maxValueLength,
                     DWORD* securityDescriptorSize, void* lastWriteTime);
