#pragma once
// What a control's look depends on beyond what invalidates its window
// anyway, as a few numbers (focused, pressed, the page shown, the revision of
// its text...): a message after which they differ repaints the window.

#include <array>
#include <cstddef>
#include <cstdint>

class TLookState {
public:
    // Adds the next value; a control adds its own after its base class's.
    TLookState& Add(std::int64_t value) {
        FValues[FCount++] = value;
        return *this;
    }
    bool operator==(const TLookState& other) const = default;

    static constexpr std::size_t Capacity = 8;

private:
    std::array<std::int64_t, Capacity> FValues{};
    std::size_t FCount = 0;
};
