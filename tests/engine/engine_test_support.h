#pragma once
// Shared helpers of the engine tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/expression_compiler.h"
#include "engine/expression_evaluator.h"
#include "engine/node_table_evaluator.h"
#include "engine/program_variant.h"
#include "engine/random_source.h"

// Whether two 80-bit values have the same ten bytes (zeros' signs and NaNs told apart).
inline bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// The distance in units in the last place of the 64-bit mantissa (infinite where one of
// the two only is a NaN).
inline double Ulps(long double value, long double reference) {
  if (value == reference || (std::isnan(value) && std::isnan(reference))) return 0;
  if (std::isnan(value) || std::isnan(reference)) return HUGE_VAL;
  int exponent;
  frexpl(reference, &exponent);
  return static_cast<double>(fabsl(value - reference) / ldexpl(1.0L, exponent - 64));
}

// The value of slot 0 at one point through every other path, checked against `value`, the
// per-point one: the block form (at the point alone, and amid a row of other points) and the
// node table give the same bits (the node table but for the sign of a zero), and the quick
// evaluation, where it covers the text, a value
// within its bound. A text that draws random numbers is left out: every evaluation draws, and
// its per-point path is the node table itself.
inline void ExpectSamePaths(const std::string& text, double x, double a, double b, long double value) {
  if (FunctionDrawsRandomNumbers(0)) return;
  const auto where = [&] {
    return text + " at x=" + std::to_string(x) + " a=" + std::to_string(a) + " b=" + std::to_string(b);
  };
  long double alone = 0;
  EvaluateFunctionBlock(0, &x, 1, a, b, &alone);
  EXPECT_TRUE(SameBits(alone, value)) << "block form: " << where() << ": " << static_cast<double>(alone) << " vs "
                                      << static_cast<double>(value);
  // Amid a chunk, where the block form's columns run (it hands back single points otherwise).
  std::vector<double> row(40);
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = 0.25 * static_cast<double>(i) - 3;
  row[17] = x;
  std::vector<long double> values(row.size());
  EvaluateFunctionBlock(0, row.data(), row.size(), a, b, values.data());
  EXPECT_TRUE(SameBits(values[17], value)) << "block form in a row: " << where() << ": "
                                           << static_cast<double>(values[17]) << " vs " << static_cast<double>(value);
  // The node table's one exception: the sign of a zero (node_table_evaluator.h).
  const long double table = EvaluateNodeTable(0, x, a, b);
  EXPECT_TRUE(SameBits(table, value) || (table == 0 && value == 0))
      << "node table: " << where() << ": " << static_cast<double>(table) << " vs " << static_cast<double>(value);
  double quick = 0, bound = 0;
  if (!EvaluateFunctionBlockBounded(0, &x, 1, a, b, &quick, &bound) || std::isinf(bound)) return;
  EXPECT_NE(value, UndefinedValue) << "quick evaluation with a finite bound where undefined: " << where();
  EXPECT_LE(fabsl(static_cast<long double>(quick) - value), static_cast<long double>(bound))
      << "quick evaluation: " << where() << ": " << quick << " +- " << bound << " vs " << static_cast<double>(value);
}

// Selects a program for the duration of a test and records the slots marked unreadable.
class EngineTest : public ::testing::Test {
 protected:
  void UseProgram(ProgramKind kind) { SelectProgram(kind); }
  void SetUp() override {
    SelectProgram(ProgramKind::Quimbel);
    marked_.clear();
    SetUnreadableTextMarker([this](int slot) { marked_.push_back(slot); });
  }
  void TearDown() override {
    SetUnreadableTextMarker(nullptr);
    SetRandomClock(nullptr);
    SelectProgram(ProgramKind::Vartelo);
  }

  // Compiles `text` into slot 0 and evaluates it point by point. The other paths are checked
  // against that value on the way (ExpectSamePaths).
  long double Eval(const std::string& text, double x = 0, double a = 0, double b = 0) {
    EXPECT_TRUE(PrepareFunction(text, 0)) << text;
    const long double value = EvaluateFunction(0, x, a, b);
    ExpectSamePaths(text, x, a, b, value);
    return value;
  }
  bool IsUndefinedAt(const std::string& text, double x = 0, double a = 0, double b = 0) {
    return Eval(text, x, a, b) == UndefinedValue;
  }
  bool Readable(const std::string& text) { return PrepareFunction(text, 0); }

  std::vector<int> marked_;
};
