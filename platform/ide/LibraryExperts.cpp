/*
 * Keeps one process-wide list of expert pointers, filled by registration and emptied from its back
 * on release, and turns the exception being handled into text for error reports.
 */
#include "platform/ide/LibraryExperts.h"

#include "platform/rtl/Exceptions.h"

#include <exception>

TIToolServices* ToolServices = nullptr;

namespace ide {
namespace {

std::vector<TIExpert*>& Experts() {
    static std::vector<TIExpert*> experts;
    return experts;
}

} // namespace

const std::vector<TIExpert*>& RegisteredExperts() {
    return Experts();
}

void ReleaseRegisteredExperts() {
    auto& experts = Experts();
    while (!experts.empty()) {
        TIExpert* expert = experts.back();
        // The entry leaves the list before Release runs, so the list never holds a pointer that
        // has been given up.
        experts.pop_back();
        if (expert != nullptr) {
            expert->Release();
        }
    }
}

} // namespace ide

void RegisterLibraryExpert(TIExpert* Expert) {
    if (Expert != nullptr) {
        ide::Experts().push_back(Expert);
    }
}

String ReleaseException() {
    const std::exception_ptr current = std::current_exception();
    // Outside a handler there is nothing to rethrow, so the answer is empty.
    if (!current) {
        return String();
    }
    try {
        std::rethrow_exception(current);
    } catch (const Exception& error) {
        return error.Message();
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown exception";
    }
}
