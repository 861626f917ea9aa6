#include "platform/ide/SharedLibrary.h"

#include "platform/rtl/Exceptions.h"

#include <dlfcn.h>

namespace ide {

SharedLibrary::SharedLibrary(const String& nativePath) : FNativePath(nativePath) {
    FHandle = dlopen(nativePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (FHandle == nullptr) {
        const char* reason = dlerror();
        throw Exception(reason != nullptr ? String(reason) : "cannot load " + nativePath);
    }
}

SharedLibrary::~SharedLibrary() {
    if (FHandle != nullptr) {
        dlclose(FHandle);
    }
}

void* SharedLibrary::Symbol(const String& name) const {
    return dlsym(FHandle, name.c_str());
}

} // namespace ide
