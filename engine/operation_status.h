#pragma once
// What an operation of the expression language reports besides its value, shared by the
// operation kernels and the test for the undefined value.
//
// An operation that is undefined at its operand (1/0, ln of a negative number, ...) sets
// kUndefined; a floating-point fault (an overflow of the 80-bit range, an operand too large
// for a 64-bit integer) sets kFault. Both make the evaluation's result UndefinedValue; the
// returned number is then meaningless.

namespace ops {

using Status = unsigned;
inline constexpr Status kUndefined = 1;
inline constexpr Status kFault = 2;

// Whether a kernel's value can equal UndefinedValue (9.1E30 or 9.1E302) when none of its
// operands does. Kernels bounded far below it in magnitude, or that return one of their
// operands unchanged, say false (operation_kernels.h, beside the kernels).
template <class Kernel>
inline constexpr bool kCanReachUndefinedValue = true;

}  // namespace ops
