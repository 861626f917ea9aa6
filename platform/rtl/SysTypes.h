#pragma once
// The basic types of the runtime library. Text is 8-bit throughout, in the
// system's ANSI code page, as the add-in was written for.

#include <cstdint>
#include <string>

using String = std::string;
using Integer = std::int32_t;
using Cardinal = std::uint32_t;
using SmallInt = std::int16_t;
using Word = std::uint16_t;
using Byte = std::uint8_t;
using Int64 = std::int64_t;
