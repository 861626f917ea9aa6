#pragma once
// The window manager of this platform, as the Windows API offers it.

#include "platform/win32/Activation.h"
#include "platform/win32/Atoms.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/Cursors.h"
#include "platform/win32/Hooks.h"
#include "platform/win32/Input.h"
#include "platform/win32/Messages.h"
#include "platform/win32/ScriptedUser.h"
#include "platform/win32/Shell.h"
#include "platform/win32/System.h"
#include "platform/win32/WinTypes.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/WindowTypes.h"
