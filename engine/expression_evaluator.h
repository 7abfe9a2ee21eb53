#pragma once
// Evaluation of a compiled slot for one abscissa x, or a row of them, and the parameters a and b.
//
// Which path runs, and why the results are the same bits:
//
//   path                      runs for                               file
//   per-point program         EvaluateFunction, every text that      evaluation_program.h
//                             draws no random numbers
//   affine entry              EvaluateFunction, texts such as 3*x+2  affine_entry.h
//                             or x^2-1, where |v| is below the
//                             entry's bound (the program elsewhere)
//   node table                EvaluateFunction for texts that draw   node_table_evaluator.h
//                             random numbers (has)
//   block form                EvaluateFunctionBlock, texts that      block_program.h
//                             draw no random numbers, chunk by
//                             chunk (a chunk with a value it can't
//                             store exactly goes point by point)
//   bounded quick evaluation  EvaluateFunctionBlockBounded, texts    bounded_program.h
//                             of the operations listed below
//
// The per-point program is the reference. The affine entry, the block form and the node table
// apply the same kernels (operation_kernels.h) to the same 80-bit operands in an order that
// gives each operation the same operands, and note a value equal to UndefinedValue the same
// way, so their results are the per-point program's bit for bit. One exception: the program
// loads a constant computed from constants as a sum of two doubles, which turns a -0 into +0
// (a-0 at a = -0 gives +0, the node table -0; -(x-0) at x = -0 the other way). Values still
// compare equal; only texts that draw random numbers run the node table, and for them it is
// the reference itself. The bounded quick evaluation gives other bits: a double with a
// rigorous bound on its distance to the 80-bit value; a caller takes it only where the bound
// settles what it computes from it (a pixel row, a 16-bit sample), and asks the 80-bit value
// elsewhere.
//
// Threads: everything here runs on the thread that compiles (the GUI thread), except that
// several threads may evaluate at once, one slot per thread: a slot's block form and quick
// evaluation keep their columns in the slot. A slot whose text draws random numbers runs the
// node table and the one shared random sequence: it is never evaluated from a worker, nor is
// the node table. Nothing is compiled or discarded while a worker evaluates.
#include <cstddef>

#include "engine/program_variant.h"
#include "engine/waveforms.h"

// The value of the text last compiled into `slot` (0..10), in 80-bit precision, or
// UndefinedValue: where the function is undefined (any operation of the text undefined at
// its operand), after a floating-point fault (an overflow of the 80-bit range, an operand
// too large for a 64-bit integer), for a slot whose last compile failed or that was never
// compiled, and wherever the text uses a non-finite x, a or b. In Vartelo a defined result
// is limited to -8.19 .. 8.19. Never raises; no allocation or lookup per call.
long double EvaluateFunction(int slot, double x, double a, double b);

// The values of slot `slot` at xs[0] .. xs[n - 1], all for the same a and b: out[i] is bit
// for bit EvaluateFunction(slot, xs[i], a, b) (random draws included, in the order of i),
// without the cost of a call per point. Never raises.
void EvaluateFunctionBlock(int slot, const double* xs, std::size_t n, double a, double b, long double* out);

// The same values in double arithmetic, quicker, with at each point a bound on the distance
// to the 80-bit value: |values[i] - EvaluateFunction(slot, xs[i], a, b)| <= bounds[i]
// (infinite where the bound cannot be given, as where the function is undefined). False,
// with nothing written, for a slot whose text has an operation other than +, -, *, /, the
// square, a power by a constant integer from -16 to 16, sin, cos, tan, racine, ln, exp, ent
// and abs.
bool EvaluateFunctionBlockBounded(int slot, const double* xs, std::size_t n, double a, double b, double* values,
                                  double* bounds);

// Whether EvaluateFunctionBlockBounded covers the text last compiled into `slot` (it would
// return true), without evaluating anything.
bool FunctionHasQuickEvaluation(int slot);

// Whether the text last compiled into `slot` draws random numbers: its values then depend on
// the order of all evaluations that draw, in every slot, and must be made one after another.
bool FunctionDrawsRandomNumbers(int slot);
