/*
 * Holds one process-wide pointer to the input source; it is not owned, so unset it before
 * destroying the source.
 */
#include "platform/win32/InputSource.h"

#include "platform/win32/internal/WindowManagerState.h"

namespace win32 {
namespace {

InputSource*& InstalledSource() {
    static InputSource* source = nullptr;
    return source;
}

} // namespace

EInputExhausted::~EInputExhausted() = default;

InputSource::~InputSource() = default;

String InputSource::Describe() const {
    return String();
}

// The previous pointer is returned so that a caller can restore it.
InputSource* SetInputSource(InputSource* source) {
    InputSource* previous = InstalledSource();
    InstalledSource() = source;
    return previous;
}

InputSource* CurrentInputSource() {
    return InstalledSource();
}

} // namespace win32
