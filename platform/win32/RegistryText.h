#pragma once
// The REGEDIT4 text format of the registry hive, the format that the Windows
// registry editor imports and exports:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Corvane]
//   "Name"="text with \\ and \" escaped"
//   @="the default value"
//   "Count"=dword:0000000a
//   "Data"=hex:01,02,03
//   "List"=hex(7):61,00,00
//
// Long hex data continue on the next line after a final '\'. Every key
// gets its own section, so empty keys survive; keys and values are
// written in creation order, so a round trip keeps every key, name, kind,
// value and order. A file whose last line has no line end is cut off and
// refused; so are names that the format cannot write back (a line break),
// keys deeper or names longer than the registry allows. A damaged text raises
// ERegistryException naming its source and line.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/RegistryHive.h"

#include <memory>

namespace win32 {

// Reads REGEDIT4 text; sourceName names the text in error messages.
std::shared_ptr<RegistryHive> ParseRegistryText(const String& text, const String& sourceName);
// Raises the error ParseRegistryText would raise for the first line when the
// start of a text (its first bytes) shows that line is no header already.
void CheckRegistryTextStart(const String& start, const String& sourceName);
// Writes the hive as REGEDIT4 text. A name the format cannot hold (one with a
// line break) raises ERegistryException.
String FormatRegistryText(const RegistryHive& hive);

} // namespace win32
