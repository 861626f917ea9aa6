#include "platform/win32/Atoms.h"

#include "platform/rtl/SysUtils.h"
#include "platform/win32/internal/WindowManagerState.h"

#include <map>

namespace {

struct AtomEntry {
    String name;
    int references = 0;
};

struct AtomTable {
    std::map<ATOM, AtomEntry> atoms;
    std::map<String, ATOM> byName; // upper-case name
    ATOM next = 0xC000;
};

AtomTable& Atoms() {
    static AtomTable table;
    return table;
}

} // namespace

ATOM AddAtom(const char* name) {
    if (!name || !*name) {
        return 0;
    }
    auto& table = Atoms();
    const String key = UpperCase(name);
    auto found = table.byName.find(key);
    if (found != table.byName.end()) {
        ++table.atoms[found->second].references;
        return found->second;
    }
    // The range 0xC000 to 0xFFFF has 0x4000 ids, so stopping at 0x3FFF entries leaves one free and
    // the search below always ends.
    if (table.atoms.size() >= 0x3FFF) {
        return 0;
    }
    while (table.atoms.count(table.next) || table.next < 0xC000) {
        table.next = static_cast<ATOM>(table.next == 0xFFFF ? 0xC000 : table.next + 1);
    }
    const ATOM atom = table.next;
    table.next = static_cast<ATOM>(atom == 0xFFFF ? 0xC000 : atom + 1);
    // The first spelling is kept: adding "Abc" and then "ABC" gives one atom with two references,
    // and GetAtomName answers "Abc".
    table.atoms[atom] = AtomEntry{name, 1};
    table.byName[key] = atom;
    return atom;
}

ATOM FindAtom(const char* name) {
    if (!name || !*name) {
        return 0;
    }
    auto& table = Atoms();
    auto found = table.byName.find(UpperCase(name));
    return found == table.byName.end() ? 0 : found->second;
}

ATOM DeleteAtom(ATOM atom) {
    auto& table = Atoms();
    auto found = table.atoms.find(atom);
    if (found == table.atoms.end()) {
        return atom;
    }
    if (--found->second.references <= 0) {
        // The name must be erased first, as its key is derived from the entry that the next line
        // destroys.
        table.byName.erase(UpperCase(found->second.name));
        table.atoms.erase(found);
    }
    return 0;
}

UINT GetAtomName(ATOM atom, char* buffer, int maxCount) {
    auto& table = Atoms();
    auto found = table.atoms.find(atom);
    if (found == table.atoms.end()) {
        return 0;
    }
    return static_cast<UINT>(win32::internal::CopyToBuffer(found->second.name, buffer, maxCount));
}

namespace win32 {

int AtomReferenceCount(ATOM atom) {
    auto& table = Atoms();
    auto found = table.atoms.find(atom);
    return found == table.atoms.end() ? 0 : found->second.references;
}

} // namespace win32

namespace win32::internal {

// The next id is not reset, so numbering continues where it stood.
void RemoveAllAtoms() {
    auto& table = Atoms();
    table.atoms.clear();
    table.byName.clear();
}

} // namespace win32::internal
