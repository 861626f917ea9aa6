/*
 * Empties the window manager's shared state in one fixed sequence, from hooks and windows through
 * the queue, activation and input to the debug output.
 */
#include "platform/win32/Input.h"
#include "platform/win32/System.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/internal/WindowManagerState.h"

namespace win32 {

void ResetWindowManager() {
    internal::RemoveAllHooks();
    internal::DestroyAllWindows();
    internal::ClearQueue();
    internal::ResetActivation();
    internal::ResetInput();
    internal::RemoveAllAtoms();
    internal::RemoveAllDrops();
    internal::ResetCursor();
    internal::RemoveAllInsertMarks();
    ClearDebugOutput();
}

} // namespace win32
