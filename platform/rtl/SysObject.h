#pragma once
// The root of the class hierarchy: a virtual destructor and the class name,
// which the class library uses for window classes and class-name tests.

#include "platform/rtl/SysTypes.h"

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    // The declared name of the object's most derived class, without any
    // namespace ("TOpenForm").
    String ClassName() const;
    // Compares with ClassName without regard to case.
    bool ClassNameIs(const String& name) const;
};
