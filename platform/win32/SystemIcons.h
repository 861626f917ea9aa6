#pragma once
// The system's message icons, 32 x 32 pixels, as message boxes show them:
// the stop sign of an error (a red disc with a white cross), the
// exclamation of a warning (a yellow triangle), the question and the
// information (a white disc with a blue '?' or 'i').

#include "platform/win32/Gdi.h"

namespace win32 {

enum class SystemIcon { Hand, Exclamation, Question, Asterisk };

inline constexpr int SystemIconSize = 32;

void DrawSystemIcon(HDC dc, int left, int top, SystemIcon icon);

} // namespace win32
