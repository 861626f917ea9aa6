#pragma once
// The root of the class hierarchy: destruction, and the class name, which
// the class library uses for window classes and class-name tests.
//
// Destruction happens in one place. Free, and every delete of an object of
// this hierarchy, first runs the object's teardown (BeforeDestruction) while
// the object is still whole, so that every override takes part (a window's
// messages reach the form's own handlers, owned components tell their owner
// they go), and only then runs the destructors and frees the memory. An
// object that is not deleted (one on the stack) is only destroyed.

#include "platform/rtl/SysTypes.h"

#include <new>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    // Tears the object down and deletes it; see the top of this file.
    void Free() { delete this; }
    // What every delete of a TObject calls instead of the destructor alone.
    static void operator delete(TObject* object, std::destroying_delete_t);

    // The declared name of the object's most derived class, without any
    // namespace ("TOpenForm").
    String ClassName() const;
    // Compares with ClassName without regard to case.
    bool ClassNameIs(const String& name) const;

protected:
    // The object's teardown, run by Free (or delete) once while the object is
    // whole, before the destructors. An override ends with its base class's.
    virtual void BeforeDestruction();
};
