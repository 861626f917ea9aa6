#pragma once
// Where the add-in keeps its settings: key and value names and their
// defaults, below the IDE's base registry key (HKEY_CURRENT_USER, except
// RootDir, which is read below HKEY_LOCAL_MACHINE). Every unit that touches
// the settings uses these names.

#include "platform/rtl/SysTypes.h"

// The add-in's section key below the base key.
inline constexpr char SectionName[] = "Pathlark Expert";

// List subkeys of the section: one value per list entry, in list order.
inline constexpr char SubKeyCustomPaths[] = "CustomPaths";
inline constexpr char SubKeyDisabledPaths[] = "DisabledPaths";
inline constexpr char SubKeyOpenHistory[] = "OpenHistory";

// A list subkey's path is formed from the base key, the section and the
// subkey with this pattern.
inline constexpr char ListKeyPattern[] = "%s\\%s\\%s";

// The key path of a list subkey of the section ("<base>\Pathlark Expert\<subkey>").
inline String ListKeyPath(const String& baseKey, const String& subKey) {
    return baseKey + "\\" + SectionName + "\\" + subKey;
}

// The IDE's installed design-time packages: base key + this suffix.
inline constexpr char KnownPackagesSuffix[] = "\\Known Packages";
// The IDE's library path: section "Library", value "Search Path".
inline constexpr char LibrarySection[] = "Library";
inline constexpr char ValueSearchPath[] = "Search Path";
// The IDE's installation folder, below HKEY_LOCAL_MACHINE.
inline constexpr char ValueRootDir[] = "RootDir";

// The flat values of the section and their defaults.
inline constexpr char ValueExtensions[] = "Extensions";
inline constexpr char DefaultExtensions[] =
    ".PAS;.INC;.C;.CPP;.INT;.H;.HPP;.TXT;.DOC;.DPR;.DPK;.BPK";

inline constexpr char ValueAutoLoad[] = "AutoLoad";
inline constexpr bool DefaultAutoLoad = true;

// Stored in the shortcut text form; the default is Ctrl+Shift+Enter, the
// shortcut value of VK_RETURN (13) with Shift (8192) and Ctrl (16384).
// Readers convert it to text (ShortCutToText) for the default.
inline constexpr char ValueHotKey[] = "HotKey";
inline constexpr Word DefaultHotKeyShortCut = 24589;

inline constexpr char ValuePathBackup[] = "PathBackup";
inline constexpr char DefaultPathBackup[] = "";

inline constexpr char ValueShowMenu[] = "ShowMenu";
inline constexpr bool DefaultShowMenu = true;

inline constexpr char ValueShowDialog[] = "ShowDialog";
inline constexpr bool DefaultShowDialog = true;
