/*
 * Keeps three compiled forms per slot: the per-point program, its block form and the bounded form.
 * When a compile succeeds, each is built from the one before; when a slot is discarded, all three
 * are reset. Every entry point rejects an out-of-range slot with one unsigned comparison. It then
 * runs the quickest form that is ready, falling back to the per-point program when the block form
 * is not ready or a chunk fails. EvaluateNodeTable instead walks the slot's node table through
 * ExprValues.
 */
#include "engine/expression_evaluator.h"

#include <algorithm>
#include <cmath>

#include "engine/affine_entry.h"
#include "engine/block_program.h"
#include "engine/bounded_program.h"
#include "engine/compiled_slots.h"
#include "engine/evaluation_program.h"
#include "engine/finished_result.h"
#include "engine/node_table_evaluator.h"
#include "engine/vector_state.h"

namespace {

EvalProgram programs[ExprSlotCount];
BlockProgram block_programs[ExprSlotCount];
BoundedProgram bounded_programs[ExprSlotCount];

}  // namespace

void BuildEvaluationProgram(int slot) {
  if (slot < 0 || slot >= ExprSlotCount) return;
  // The order matters: the block form is built from the finished program, and the bounded form
  // from the block form.
  BuildProgram(slot, programs[slot]);
  PlaceAffineEntry(programs[slot]);
  BuildBlockProgram(programs[slot], block_programs[slot]);
  BuildBoundedProgram(block_programs[slot], bounded_programs[slot]);
}

void DiscardCompiledSlot(int slot) {
  if (slot < 0 || slot >= ExprSlotCount) return;
  bounded_programs[slot] = BoundedProgram{};
  block_programs[slot] = BlockProgram{};
  programs[slot] = EvalProgram{};
}

void DiscardAllCompiledSlots() {
  for (int slot = 0; slot < ExprSlotCount; ++slot) DiscardCompiledSlot(slot);
}

long double EvaluateFunction(int slot, double x, double a, double b) {
  // The cast turns a negative slot into a huge unsigned value, so a single comparison rejects both
  // ends.
  if (static_cast<unsigned>(slot) >= static_cast<unsigned>(ExprSlotCount)) return UndefinedValue;
  const EvalProgram& program = programs[slot];
  // Calls whichever entry the build placed in the program, such as the affine one.
  return program.entry(program, x, a, b);
}

namespace {

// One call per point: for the texts without a block form, and the chunks it cannot hold.
void EvaluateEachPoint(const EvalProgram& program, const double* xs, std::size_t n, double a, double b,
                       long double* out) {
  for (std::size_t i = 0; i < n; ++i) out[i] = program.entry(program, xs[i], a, b);
}

}  // namespace

void EvaluateFunctionBlock(int slot, const double* xs, std::size_t n, double a, double b, long double* out) {
  if (static_cast<unsigned>(slot) >= static_cast<unsigned>(ExprSlotCount)) {
    for (std::size_t i = 0; i < n; ++i) out[i] = UndefinedValue;
    return;
  }
  const EvalProgram& program = programs[slot];
  BlockProgram& block = block_programs[slot];
  if (!block.ready) {
    EvaluateEachPoint(program, xs, n, a, b, out);
    return;
  }
  const bool limit = program.limit_to_sound_range;
  // The row is cut into chunks of block.chunk points, the last one shorter: with a chunk of 256, n
  // = 600 gives 256, 256 and 88.
  for (std::size_t start = 0; start < n; start += block.chunk) {
    const std::size_t count = std::min(block.chunk, n - start);
    // A chunk the block form cannot hold is redone point by point, so out stays bit for bit the
    // per-point result.
    if (!RunBlockChunk(block, xs + start, count, a, b, limit, out + start)) {
      EvaluateEachPoint(program, xs + start, count, a, b, out + start);
    }
  }
}

long double EvaluateNodeTable(int slot, double x, double a, double b) {
  if (static_cast<unsigned>(slot) >= static_cast<unsigned>(ExprSlotCount)) return UndefinedValue;
  if (!programs[slot].ready) return UndefinedValue;
  // Value ids 1 to 3 are those CompileOperand gives to x, a and b.
  ExprValues[1][slot] = x;
  ExprValues[2][slot] = a;
  ExprValues[3][slot] = b;
  // Operands hold higher node numbers than their readers, so walking down computes every operand
  // before it is read.
  for (int n = ExprNodeCount[slot] - 1; n >= 1; --n) {
    const TExprNode& node = ExprNodes[n][slot];
    const long double l = ExprValues[node.LeftSlot][slot];
    if (l == UndefinedValue) return UndefinedValue;
    long double r = 0;
    if (IsBinaryOp(node.Op)) {
      r = ExprValues[node.RightSlot][slot];
      if (r == UndefinedValue) return UndefinedValue;
    }
    ops::Status status = 0;
    const long double v = ops::ApplyOperation(node.Op, l, r, status);
    if ((status & ops::kFault) || !ops::IsFinite(v)) return UndefinedValue;  // a fault ends it at once
    // Any other status, such as undefined, stores UndefinedValue, which ends the walk at the next
    // node that reads it.
    ExprValues[node.ResultSlot][slot] = status != 0 ? UndefinedValue : v;
  }
  // Value id 0 is the id the whole text was compiled into.
  long double& result = ExprValues[0][slot];
  if (result == UndefinedValue) return UndefinedValue;
  if (programs[slot].limit_to_sound_range) result = LimitToSoundRange(result);
  return result;
}

bool EvaluateFunctionBlockBounded(int slot, const double* xs, std::size_t n, double a, double b, double* values,
                                  double* bounds) {
  ClearUpperVectorHalves();  // also for the caller's own double arithmetic after a false
  if (static_cast<unsigned>(slot) >= static_cast<unsigned>(ExprSlotCount)) return false;
  BoundedProgram& bounded = bounded_programs[slot];
  // Returns before writing anything, so the caller must use another path.
  if (!bounded.ready) return false;
  const bool limit = programs[slot].limit_to_sound_range;
  // Runs in chunks of kBoundedChunk = 64 points, so n = 150 runs 64, 64 and then 22.
  for (std::size_t start = 0; start < n; start += kBoundedChunk) {
    const std::size_t count = std::min(kBoundedChunk, n - start);
    RunBoundedChunk(bounded, xs + start, count, a, b, limit, values + start, bounds + start);
  }
  return true;
}

bool FunctionHasQuickEvaluation(int slot) {
  if (static_cast<unsigned>(slot) >= static_cast<unsigned>(ExprSlotCount)) return false;
  return bounded_programs[slot].ready;
}

bool FunctionDrawsRandomNumbers(int slot) {
  if (static_cast<unsigned>(slot) >= static_cast<unsigned>(ExprSlotCount)) return false;
  return programs[slot].use_node_table;
}
