#pragma once
// How the system's own controls paint themselves, in the classic look: the
// colours of the classic scheme, 3-D edges and faces, captions (etched when
// disabled), text in lines, and the shell's folder icon.

#include "platform/rtl/SysTypes.h"
#include "platform/win32/Gdi.h"

namespace win32::look {

inline constexpr COLORREF Face = RGBColor(192, 192, 192);
inline constexpr COLORREF Shadow = RGBColor(128, 128, 128);
inline constexpr COLORREF Highlight = RGBColor(255, 255, 255);
inline constexpr COLORREF DarkShadow = RGBColor(0, 0, 0);
inline constexpr COLORREF Light = RGBColor(192, 192, 192);
inline constexpr COLORREF Window = RGBColor(255, 255, 255);
inline constexpr COLORREF WindowText = RGBColor(0, 0, 0);
inline constexpr COLORREF Selection = RGBColor(0, 0, 128);
inline constexpr COLORREF SelectionText = RGBColor(255, 255, 255);

void Fill(HDC dc, const RECT& rect, COLORREF color);
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF color);
// A one-pixel frame inside rect; rect shrinks by it.
void Frame3D(HDC dc, RECT& rect, COLORREF topLeft, COLORREF bottomRight);
// A push button's face, raised or pushed; rect becomes the face inside.
void ButtonFace(HDC dc, RECT& rect, bool pushed);
// The sunken edge of a field; rect shrinks by it.
void SunkenEdge(HDC dc, RECT& rect);
// Text placed in rect by DrawText's format, etched when disabled.
void Caption(HDC dc, const RECT& rect, const String& text, UINT format, bool enabled);
// The text in lines from rect's top left (see TextLayout.h), '&' shown as
// it is; answers the height taken.
int TextLines(HDC dc, const RECT& rect, const String& text, COLORREF color);
// The window's text.
String TextOf(HWND window);
// The shell's 16 x 16 closed folder at (left, top).
void FolderIcon(HDC dc, int left, int top);

} // namespace win32::look
