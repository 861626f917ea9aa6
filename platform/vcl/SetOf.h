/*
 * Keeps a set of enumeration values as one 64-bit mask, one bit for each value. Building, testing
 * and changing a set all turn a value into its mask through Bit, while the set operators work on
 * whole masks and wrap the outcome with FromBits. The operators return new sets; Include and
 * Exclude change the set in place and return it, so calls can be chained.
 */
#pragma once
// A small set of enumeration values, the counterpart of the class library's
// set types (TShiftState, TFontStyles, TMsgDlgButtons, TOpenOptions). Values
// must lie below 64.

#include <cstdint>
#include <initializer_list>

template <typename E> class TSetOf {
public:
    constexpr TSetOf() = default;
    constexpr TSetOf(std::initializer_list<E> values) {
        for (E value : values) {
            FBits |= Bit(value);
        }
    }

    constexpr bool Contains(E value) const { return (FBits & Bit(value)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TSetOf& Include(E value) {
        FBits |= Bit(value);
        return *this;
    }
    constexpr TSetOf& Exclude(E value) {
        FBits &= ~Bit(value);
        return *this;
    }
    constexpr std::uint64_t Bits() const { return FBits; }
    static constexpr TSetOf FromBits(std::uint64_t bits) {
        TSetOf result;
        result.FBits = bits;
        return result;
    }

    friend constexpr TSetOf operator+(TSetOf a, TSetOf b) { return FromBits(a.FBits | b.FBits); }
    friend constexpr TSetOf operator-(TSetOf a, TSetOf b) { return FromBits(a.FBits & ~b.FBits); }
    friend constexpr TSetOf operator*(TSetOf a, TSetOf b) { return FromBits(a.FBits & b.FBits); }
    friend constexpr bool operator==(TSetOf a, TSetOf b) = default;

private:
    // The one is 64 bits wide because a plain int could not be shifted up to bit 63. ssCtrl, with
    // value 2, gives mask 4.
    static constexpr std::uint64_t Bit(E value) {
        return std::uint64_t{1} << static_cast<unsigned>(value);
    }
    std::uint64_t FBits = 0;
};
