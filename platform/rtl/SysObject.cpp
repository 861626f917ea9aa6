/*
 * Carries out deletion for the class hierarchy and derives class names from run-time type
 * information. A delete runs the teardown, then the destructors, then frees the memory.
 */
#include "platform/rtl/SysObject.h"

#include "platform/rtl/SysUtils.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

TObject::~TObject() = default;

void TObject::operator delete(TObject* object, std::destroying_delete_t) {
    object->BeforeDestruction();
    // The allocation began at the most derived object.
    void* allocation = dynamic_cast<void*>(object);
    // The allocation's address is taken before this call, because dynamic_cast needs a living
    // object.
    object->~TObject();
    ::operator delete(allocation);
}

void TObject::BeforeDestruction() {}

String TObject::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    String name = status == 0 && demangled ? String(demangled.get()) : String(mangled);
    const auto scope = name.rfind("::");
    // Keeps what follows the last scope mark: rtl::TThing gives TThing.
    return scope == String::npos ? name : name.substr(scope + 2);
}

bool TObject::ClassNameIs(const String& name) const {
    return SameText(ClassName(), name);
}
