#include "platform/win32/Clock.h"

#include <chrono>
#include <ctime>

namespace win32 {

namespace {

const MonotonicClock monotonic;
const Clock* installed = &monotonic;

} // namespace

std::uint64_t MonotonicClock::NowMilliseconds() const {
    // The coarse clock is read without entering the kernel and costs a few
    // nanoseconds, so that a message step can ask it; its resolution (a few
    // milliseconds) is finer than a Windows tick's.
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    }
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

const Clock& CurrentClock() {
    return *installed;
}

std::uint64_t NowMilliseconds() {
    return installed->NowMilliseconds();
}

ScopedClock::ScopedClock(const Clock& clock) : FPrevious(installed) {
    installed = &clock;
}

ScopedClock::~ScopedClock() {
    installed = FPrevious;
}

} // namespace win32
