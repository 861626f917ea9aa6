#pragma once
// A shared library loaded into the IDE's process: a package or a library
// expert. The library stays loaded until the object is destroyed.

#include "platform/rtl/SysTypes.h"

namespace ide {

class SharedLibrary {
public:
    // Loads the library at a native path with all its symbols bound now and
    // kept local to it; raises Exception with the loader's message on failure,
    // and before loading when the file is cut short or is another copy of a
    // library the process has loaded already (its code would run over that
    // one's state).
    explicit SharedLibrary(const String& nativePath);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    const String& NativePath() const { return FNativePath; }
    // The address of an exported symbol, or null when there is none.
    void* Symbol(const String& name) const;
    template <class Function> Function* Entry(const String& name) const {
        return reinterpret_cast<Function*>(Symbol(name));
    }

private:
    String FNativePath;
    void* FHandle = nullptr;
};

} // namespace ide
