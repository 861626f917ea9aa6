#pragma once
// Where the add-in keeps what the command reads straight from the store, as
// a user sees it in the REGEDIT4 file: the command stands outside the
// add-in and sees its settings only as stored.

#include "platform/ide/IdeSettings.h"

namespace cli {

// The Open File dialog's history: one value per name, holding the folder
// where the name was found last.
inline const String OpenHistoryKey = ide::BaseRegistryKey + "\\Pathlark Expert\\OpenHistory";

// The add-in's section below the base key, and the extensions its search
// tries when the section stores none.
inline constexpr char SettingsSection[] = "Pathlark Expert";
inline constexpr char DefaultExtensions[] =
    ".PAS;.INC;.C;.CPP;.INT;.H;.HPP;.TXT;.DOC;.DPR;.DPK;.BPK";

} // namespace cli
