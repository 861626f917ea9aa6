#pragma once
// The system's message box: a modal window of class "#32770", centred on
// the screen and sized to its text, with the icon the type asks for (a
// "Static" of style SS_ICON), the text in a "Static" child and one "Button"
// per answer, owned by `owner` (which is disabled meanwhile). Enter answers the first button,
// Escape Cancel when there is one; the close box answers Cancel too. The critical-error box of a
// drive without a disk is one of these (see rtl::ReportDriveNotReady).

#include "platform/win32/WindowTypes.h"

inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x0006;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;

inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

// The id of the static text of a message box.
inline constexpr int IDC_MESSAGE_TEXT = 0xFFFF;

int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

namespace win32 {

inline constexpr const char* kNoDiskCaption = "Windows - No Disk";

} // namespace win32
