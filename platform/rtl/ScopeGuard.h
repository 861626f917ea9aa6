#pragma once
// Cleanup that must run however a scope is left: at its end, after a return
// or while an exception passes. Dismiss() keeps it from running, for cleanup
// that only a failure needs (dismissed once the work has succeeded).
//
//     ScopeGuard restoreFlag([&] { FAligning = false; });
//
// A cleanup that fails while an exception passes is dropped, so that the
// first failure is the one that reaches the caller; on any other path its
// failure is the scope's.

#include <exception>
#include <utility>

template <typename Cleanup> class ScopeGuard {
public:
    explicit ScopeGuard(Cleanup cleanup)
        : FCleanup(std::move(cleanup)), FUnwinding(std::uncaught_exceptions()) {}
    ~ScopeGuard() noexcept(false) {
        if (!FArmed) {
            return;
        }
        if (std::uncaught_exceptions() > FUnwinding) {
            try {
                FCleanup();
            } catch (...) {
            }
            return;
        }
        FCleanup();
    }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

    void Dismiss() { FArmed = false; }

private:
    Cleanup FCleanup;
    int FUnwinding;
    bool FArmed = true;
};
