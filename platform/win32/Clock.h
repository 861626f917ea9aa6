#pragma once
// The time that timers come due by and that messages are stamped with
// (GetTickCount, GetMessageTime): milliseconds of a clock that never goes
// back. By default it is the host's monotonic clock, so that a timer is due
// by real time as on Windows, whatever the application does meanwhile. A test
// (or a front end that replays a recording) installs a clock of its own
// through the same interface, for as long as a ScopedClock lives:
//
//     win32::ManualClock clock;
//     win32::ScopedClock installed(clock);
//     clock.Advance(100);   // timers due within 100 ms come due
//
// A front end that waits for input itself (a server's loop) asks
// NextTimerDue (Messages.h) how long it may wait before a timer is due.

#include <cstdint>

namespace win32 {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since a fixed start; never smaller than an earlier answer.
    virtual std::uint64_t NowMilliseconds() const = 0;
};

// The host's monotonic clock (CLOCK_MONOTONIC_COARSE: a resolution of a few
// milliseconds, as a Windows tick has).
class MonotonicClock final : public Clock {
public:
    std::uint64_t NowMilliseconds() const override;
};

// A clock that stands still until it is advanced.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::uint64_t start = 1000) : FNow(start) {}
    std::uint64_t NowMilliseconds() const override { return FNow; }
    void Advance(std::uint64_t milliseconds) { FNow += milliseconds; }

private:
    std::uint64_t FNow;
};

// The clock in use: the one installed last, else the monotonic clock.
const Clock& CurrentClock();
std::uint64_t NowMilliseconds();

// Installs CLOCK while it lives; the clock must outlive it. Nested ones
// restore the clock installed before them.
class ScopedClock {
public:
    explicit ScopedClock(const Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const Clock* FPrevious;
};

} // namespace win32
