#pragma once
// Local atoms: names (compared without regard to case) with a reference count
// and a 16-bit id from 0xC000 on.

#include "platform/win32/WindowTypes.h"

// Adds a reference to the name's atom, creating it when new; 0 for an empty
// name.
ATOM AddAtom(const char* name);
// The atom of the name, or 0 when there is none.
ATOM FindAtom(const char* name);
// Drops one reference; the atom goes with its last one. Answers 0 on success,
// the atom itself when it does not exist.
ATOM DeleteAtom(ATOM atom);
// Copies the atom's name (truncated, always terminated); answers the length
// copied, 0 when there is no such atom.
UINT GetAtomName(ATOM atom, char* buffer, int maxCount);

namespace win32 {

// The reference count of an atom, 0 when it does not exist (tests).
int AtomReferenceCount(ATOM atom);

} // namespace win32
