#include "platform/rtl/Exceptions.h"

#include <utility>

Exception::Exception(String message) : FMessage(std::move(message)) {}
// Out-of-line destructors keep each class's type information in the platform
// library, so a package and the IDE catch the same types.
Exception::~Exception() = default;
EAbort::~EAbort() = default;
EAssertionFailed::~EAssertionFailed() = default;
EConvertError::~EConvertError() = default;
EStreamError::~EStreamError() = default;
ERegistryException::~ERegistryException() = default;
EInvalidOperation::~EInvalidOperation() = default;
EListError::~EListError() = default;
EOSError::~EOSError() = default;

void Abort() {
    throw EAbort("Operation aborted");
}

void Assert(bool condition, const String& message) {
    if (!condition) {
        throw EAssertionFailed(message);
    }
}
