#pragma once
// The IDE's reference-counted interface base. Whoever obtains an interface
// object releases it; Release answers the references left.

#include "platform/rtl/SysTypes.h"

class TInterface {
public:
    TInterface() = default;
    TInterface(const TInterface&) = delete;
    TInterface& operator=(const TInterface&) = delete;

    virtual Integer AddRef() { return ++FRefCount; }
    // Frees the object when the last reference goes; answers what is left.
    virtual Integer Release() {
        const Integer left = --FRefCount;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    virtual Integer GetVersion() { return 3; }
    virtual ~TInterface() = default;

protected:
private:
    Integer FRefCount = 1;
};
