#pragma once
// The runtime library's exception classes. Every failure is an exception that
// carries its message; EAbort is the silent one that unwinds without a report.

#include "platform/rtl/SysTypes.h"

#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(String message);
    ~Exception() override;
    const String& Message() const { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    String FMessage;
};

#define PATHLARK_EXCEPTION_CLASS(Name, Base)                                                       \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        using Base::Base;                                                                          \
        ~Name() override;                                                                          \
    };

// The silent abort: callers that see it show nothing.
PATHLARK_EXCEPTION_CLASS(EAbort, Exception)
PATHLARK_EXCEPTION_CLASS(EAssertionFailed, Exception)
PATHLARK_EXCEPTION_CLASS(EConvertError, Exception)
PATHLARK_EXCEPTION_CLASS(EStreamError, Exception)
PATHLARK_EXCEPTION_CLASS(ERegistryException, Exception)
PATHLARK_EXCEPTION_CLASS(EInvalidOperation, Exception)
PATHLARK_EXCEPTION_CLASS(EListError, Exception)
PATHLARK_EXCEPTION_CLASS(EOSError, Exception)

// Raises EAbort with the platform's "Operation aborted" message.
[[noreturn]] void Abort();

// Raises EAssertionFailed with the given message when the condition is false.
void Assert(bool condition, const String& message);
