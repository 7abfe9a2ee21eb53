/*
 * Tests the expression evaluator through the EngineTest helpers, which compile a text into a
 * numbered slot and evaluate it one point at a time, as a row, or through the node table. Every
 * undefined result comes back as UndefinedValue, a sentinel that UseProgram chooses per program
 * and that only long double can hold. Vartelo clamps defined results to plus or minus
 * VarteloResultLimit, while Quimbel returns them unchanged. Overflow, non-finite inputs and
 * integer operands beyond 64 bits produce the sentinel rather than a stale or masked number.
 * Random draws come from a stream seeded from a replaceable clock and reseeded at each compile.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/expression_tables.h"
#include "engine/node_table_evaluator.h"
#include "engine/number_errors.h"
#include "engine/random_source.h"
#include "engine_test_support.h"

namespace {

// An empty fixture: each test runs with EngineTest's set-up and tear-down under the Evaluator
// suite name.
class Evaluator : public EngineTest {};

// Renders the first 10 bytes of v, in memory order, as uppercase hex pairs separated by single
// spaces, so 10 bytes always give a 29-character string.
std::string Bytes(long double v) {
  unsigned char bytes[10];
  // Only 10 bytes are copied because the 80-bit value occupies 10 bytes and any storage padding
  // beyond them has unspecified contents that would make the string unstable.
  std::memcpy(bytes, &v, 10);
  std::string out;
  const char* hex = "0123456789ABCDEF";
  for (unsigned char b : bytes) {
    // The separator goes before every byte except the first, so the string has no leading or
    // trailing space.
    if (!out.empty()) out += ' ';
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

// Each program has its own sentinel, compared here by exact bit pattern, and neither survives a
// round trip through double.
TEST_F(Evaluator, UndefinedValueOfEachProgram) {
  UseProgram(ProgramKind::Vartelo);
  EXPECT_EQ(Bytes(UndefinedValue), "8B 72 33 B4 CC 5D DB A9 ED 43");
  // Narrowing to double and widening back changes the value, so a result that passed through a
  // double can never equal the sentinel by accident.
  EXPECT_NE(static_cast<long double>(static_cast<double>(UndefinedValue)), UndefinedValue);
  const long double vartelo = UndefinedValue;
  UseProgram(ProgramKind::Quimbel);
  EXPECT_EQ(Bytes(UndefinedValue), "E8 51 5F F5 15 62 B8 E5 65 40");
  EXPECT_NE(static_cast<long double>(static_cast<double>(UndefinedValue)), UndefinedValue);
  EXPECT_EQ(UndefinedValue, 9.100156518E30L);
  EXPECT_NE(UndefinedValue, vartelo);
  // The program chosen by UseProgram stays current after the test reads its values.
  EXPECT_EQ(CurrentProgram(), ProgramKind::Quimbel);
}

// Vartelo clamps finite results to plus or minus VarteloResultLimit, but an undefined result stays
// the sentinel and is never clamped.
TEST_F(Evaluator, VarteloLimitsDefinedResultsOnly) {
  UseProgram(ProgramKind::Vartelo);
  EXPECT_EQ(Eval("3"), 3.0L);
  // 20 is above the limit, so it comes back as the limit itself; -20 comes back as its negation.
  EXPECT_EQ(Eval("20"), VarteloResultLimit);
  EXPECT_EQ(Eval("-20"), -VarteloResultLimit);
  EXPECT_EQ(Eval("x^2", 10), VarteloResultLimit);
  EXPECT_EQ(Eval("x", 8.19), static_cast<long double>(8.19));  // the double is below 8.19
  // Together with the previous line, this places the limit at or above the double nearest 8.19 and
  // below the double nearest 8.2.
  EXPECT_EQ(Eval("x", 8.2), VarteloResultLimit);
  // An undefined root is undefined, not 8.19.
  EXPECT_EQ(Eval("ln(x)", -1), UndefinedValue);
  // An undefined operand makes the product undefined, instead of being doubled and then clamped.
  EXPECT_EQ(Eval("2*ln(x)", -1), UndefinedValue);
  EXPECT_EQ(Eval("1/x", 0), UndefinedValue);
  // One undefined term makes the whole sum undefined, even though the other term, x, is finite.
  EXPECT_EQ(Eval("x+1/x", 0), UndefinedValue);
  EXPECT_EQ(Eval("ln(0)"), UndefinedValue);
  EXPECT_EQ(Eval("log(-1)"), UndefinedValue);
  EXPECT_EQ(Eval("sqrt(-0.5)"), UndefinedValue);
  EXPECT_EQ(Eval("sqrt(x)*1", -1), UndefinedValue);
}

// This test does not call UseProgram, so it relies on the fixture's default program giving the
// Quimbel behaviour with no clamping.
TEST_F(Evaluator, QuimbelReturnsAnyMagnitude) {
  EXPECT_EQ(Eval("x^2", 10), 100.0L);
  EXPECT_EQ(Eval("20"), 20.0L);
  EXPECT_EQ(Eval("1/x", 0), UndefinedValue);
  EXPECT_EQ(Eval("ln(x)", -1), UndefinedValue);
  EXPECT_EQ(Eval("x", 1e31), static_cast<long double>(1e31));  // beyond the undefined value, an ordinary number
}

// Every case runs under both programs, because a fault must yield that program's sentinel whatever
// its clamping rule.
TEST_F(Evaluator, FaultNeverReturnsAnEarlierResult) {
  for (ProgramKind kind : {ProgramKind::Vartelo, ProgramKind::Quimbel}) {
    UseProgram(kind);
    // The square of a value near 1E2500 overflows the 80-bit range.
    ASSERT_TRUE(PrepareFunction("carre(carre(carre(carre(carre(x)))))", 0));
    // Evaluating at 1, then at an overflowing point, then at 1 again shows that a fault leaves
    // nothing behind in the slot.
    EXPECT_EQ(EvaluateFunction(0, 1, 0, 0), 1.0L);
    EXPECT_EQ(EvaluateFunction(0, 1e200, 0, 0), UndefinedValue);
    EXPECT_EQ(EvaluateFunction(0, 1, 0, 0), 1.0L);
    // An overflow that a later operation would hide: 1/inf would be 0.
    EXPECT_EQ(Eval("1/carre(carre(carre(carre(carre(x)))))", 1e200), UndefinedValue);
    // Seventeen factors of 1e300 give 1e5100, which is past the 80-bit maximum near 1.19e4932.
    // u(inf) would be 1, so the overflow has to be caught inside the product.
    EXPECT_EQ(Eval("u(x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x)", 1e300), UndefinedValue);
    // Operands too large for a 64-bit integer, and sinh beyond the range.
    ASSERT_TRUE(PrepareFunction("ent(x)+int(x)", 1));
    // ent(2.5) + int(2.5) = 2 + 2 = 4.
    EXPECT_EQ(EvaluateFunction(1, 2.5, 0, 0), 4.0L);
    // 1e19 is above the int64 maximum of about 9.22e18, so the truncation faults.
    EXPECT_EQ(EvaluateFunction(1, 1e19, 0, 0), UndefinedValue);
    // e^12000 exceeds the 80-bit range, whose largest value is near e^11356.
    EXPECT_EQ(Eval("sinh(x)", 12000), UndefinedValue);
    EXPECT_EQ(Eval("cosh(x)", -12000), UndefinedValue);
    EXPECT_EQ(Eval("sinh(x)", -20000), UndefinedValue);  // 0.25 / t with t underflowed to 0
    // A fault after another text was compiled into the same slot.
    ASSERT_TRUE(PrepareFunction("x", 2));
    EXPECT_EQ(EvaluateFunction(2, 0.5, 0, 0), 0.5L);
    ASSERT_TRUE(PrepareFunction("tan(x)", 2));
    EXPECT_EQ(EvaluateFunction(2, 1e19, 0, 0), UndefinedValue);
    // Non-finite inputs, also where an operation would hide them.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Slot 3 is recompiled for each text. Several of these texts would map an infinity to a finite
    // number (1/x to 0, u, atan, tanh, max, min), yet each must still report undefined.
    for (const char* text : {"x", "x+a", "1/x", "u(x)", "max(x;1)", "min(1;x)", "atan(x)", "sin(x)", "tanh(x)",
                             "0^x", "x^2", "exp(x)", "ent(x)"}) {
      ASSERT_TRUE(PrepareFunction(text, 3));
      EXPECT_EQ(EvaluateFunction(3, nan, 0, 0), UndefinedValue) << text;
      EXPECT_EQ(EvaluateFunction(3, inf, 0, 0), UndefinedValue) << text;
      EXPECT_EQ(EvaluateFunction(3, -inf, 0, 0), UndefinedValue) << text;
    }
    // With a = 1 the result is 3 + 1 = 4, even though x is NaN.
    ASSERT_TRUE(PrepareFunction("3+a", 3));
    EXPECT_EQ(EvaluateFunction(3, nan, 1, 0), 4.0L);  // x is not used
  }
}

TEST_F(Evaluator, PowerBoundaries) {
  EXPECT_EQ(Eval("(-2)^3"), -8.0L);
  EXPECT_EQ(Eval("(-2)^2"), 4.0L);
  EXPECT_EQ(Eval("2^(-1)"), 0.5L);
  EXPECT_TRUE(IsUndefinedAt("(-8)^(1/3)"));
  // The evaluator defines 0^0 as 0, not 1.
  EXPECT_EQ(Eval("0^0"), 0.0L);
  EXPECT_EQ(Eval("0^2"), 0.0L);
  EXPECT_TRUE(IsUndefinedAt("0^(-1)"));  // a division by zero
  EXPECT_TRUE(IsUndefinedAt("x^(-1)", 0));
  EXPECT_TRUE(IsUndefinedAt("x^a", 0, -2.5));
  // The variable-exponent path agrees with the constant path at 0^0.
  EXPECT_EQ(Eval("x^a", 0, 0), 0.0L);
  // |p ln b| < 698: 2^1000 (693.1) is defined, 2^1010 (700.1) is not; the same through the
  // constant folding, the constant integer exponent and the general path.
  EXPECT_NEAR(static_cast<double>(Eval("2^1000")), 1.0715086071862673e301, 1e286);
  EXPECT_EQ(Eval("x^1000", 2), std::ldexp(1.0L, 1000));
  EXPECT_EQ(Eval("x^a", 2, 1000), std::ldexp(1.0L, 1000));
  EXPECT_TRUE(IsUndefinedAt("2^1010"));
  EXPECT_TRUE(IsUndefinedAt("x^1010", 2));
  EXPECT_TRUE(IsUndefinedAt("x^a", 2, 1010));
  // 1011 x ln 2 is about 700.8, which exceeds 698, so the result is undefined even though the odd
  // integer exponent would give a well-defined sign.
  EXPECT_TRUE(IsUndefinedAt("(-2)^1011"));
  EXPECT_TRUE(IsUndefinedAt("x^1011", -2));
  EXPECT_EQ(Eval("x^(-1000)", 2), std::ldexp(1.0L, -1000));
  // The limit applies to the magnitude: -1010 x ln 2 has magnitude of about 700.1.
  EXPECT_TRUE(IsUndefinedAt("x^(-1010)", 2));
  EXPECT_NEAR(static_cast<double>(Eval("x^0.5", 2)), std::sqrt(2.0), 1e-15);
  // 1e9 x ln(1.0000001) is about 100, so the result is about e^100, roughly 2.7e43. The 1e34
  // tolerance is therefore a relative error near 4e-10.
  EXPECT_NEAR(static_cast<double>(Eval("x^a", 1.0000001, 1e9)), std::pow(1.0000001, 1e9), 1e34);
}

TEST_F(Evaluator, ExpTanAndTruncBoundaries) {
  // The cut-off lies between 697 and 698 for either sign, matching the |p ln b| < 698 rule for
  // powers.
  EXPECT_FALSE(IsUndefinedAt("exp(697)"));
  EXPECT_FALSE(IsUndefinedAt("exp(-697)"));
  EXPECT_FALSE(IsUndefinedAt("exp(x)", 697.99));
  EXPECT_TRUE(IsUndefinedAt("exp(698)"));
  EXPECT_TRUE(IsUndefinedAt("exp(-698)"));
  EXPECT_EQ(Eval("exp(1)"), static_cast<long double>(2.718281828459045));  // EulerNumber^1
  EXPECT_EQ(Eval("exp(x)", 0), 1.0L);
  EXPECT_NEAR(static_cast<double>(Eval("exp(x)", 0.5)), std::exp(0.5), 1e-15);

  // The rounded pi/2 is not exactly at the pole, so tan there is large but finite; the evaluator
  // still reports it undefined.
  EXPECT_TRUE(IsUndefinedAt("tan(pi/2)"));
  EXPECT_TRUE(IsUndefinedAt("tan(-pi/2)"));
  EXPECT_NEAR(static_cast<double>(Eval("tan(pi/4)")), 1.0, 1e-18);
  EXPECT_FALSE(IsUndefinedAt("tan(x)", 1e18));
  // tan faults once its argument is past about 9.2e18, the same region where int and ent fault.
  EXPECT_TRUE(IsUndefinedAt("tan(x)", 9.3e18));

  EXPECT_EQ(Eval("int(x)", 9.2e18), 9.2e18L);
  EXPECT_EQ(Eval("ent(x)", -9.2e18), -9.2e18L);
  EXPECT_TRUE(IsUndefinedAt("int(x)", 9.3e18));
  EXPECT_TRUE(IsUndefinedAt("ent(x)", -9.3e18));
  EXPECT_EQ(Eval("frac(x)", 1e30), 0.0L);  // never faults
  // sin and cos give 0 at this size instead of faulting.
  EXPECT_EQ(Eval("sin(x)", 9.3e18), 0.0L);
  EXPECT_EQ(Eval("cos(x)", -9.3e18), 0.0L);
  EXPECT_NE(Eval("sin(x)", 9.2e18), 0.0L);
}

TEST_F(Evaluator, FunctionValues) {
  EXPECT_EQ(Eval("ent(x)", 2.7), 2.0L);
  EXPECT_EQ(Eval("ent(x)", -2.7), -3.0L);
  // ent is the floor: -2.5 goes to -3.
  EXPECT_EQ(Eval("ent(x)", -2.5), -3.0L);
  EXPECT_EQ(Eval("ent(x)", -2), -2.0L);  // the floor
  // int truncates toward zero, unlike ent.
  EXPECT_EQ(Eval("int(x)", -2.7), -2.0L);
  // frac(x) = x - int(x) = -2.7 - (-2) = -0.7.
  EXPECT_NEAR(static_cast<double>(Eval("frac(x)", -2.7)), -0.7, 1e-15);
  // u is a step function that is already 1 at 0.
  EXPECT_EQ(Eval("u(x)", 0), 1.0L);
  EXPECT_EQ(Eval("u(x)", -0.1), 0.0L);
  EXPECT_EQ(Eval("max(x;a)", 2, 2), 2.0L);
  EXPECT_EQ(Eval("min(x;a)", 2, 3), 2.0L);
  EXPECT_EQ(Eval("arccos(x)", 1), 0.0L);  // defined at the ends
  EXPECT_EQ(Eval("arccos(x)", -1), kPi);
  EXPECT_EQ(Eval("arcsin(x)", 1), kHalfPi);
  EXPECT_EQ(Eval("arcsin(x)", -1), -kHalfPi);
  EXPECT_EQ(Eval("arccos(0)"), kHalfPi);
  EXPECT_TRUE(IsUndefinedAt("acos(x)", 1.0000001));
  EXPECT_TRUE(IsUndefinedAt("asin(x)", -1.0000001));
  EXPECT_EQ(Eval("atan(x)", 1), kPi / 4);
  EXPECT_EQ(Eval("log(x)", 1000), 3.0L);
  EXPECT_EQ(Eval("ln(x)", 1), 0.0L);
  EXPECT_EQ(Eval("abs(x)", -2), 2.0L);
  // tanh saturates to exactly plus or minus 1 at large magnitudes instead of overflowing.
  EXPECT_EQ(Eval("tanh(x)", 6000), 1.0L);
  EXPECT_EQ(Eval("tanh(x)", -6000), -1.0L);
  EXPECT_NEAR(static_cast<double>(Eval("tanh(x)", 0.5)), std::tanh(0.5), 1e-16);
  EXPECT_NEAR(static_cast<double>(Eval("sinh(x)", 1)), std::sinh(1.0), 1e-15);
  EXPECT_NEAR(static_cast<double>(Eval("cosh(x)", 1)), std::cosh(1.0), 1e-15);
  EXPECT_EQ(Eval("sin(x)", 0), 0.0L);
  EXPECT_EQ(Eval("cos(x)", 0), 1.0L);
}

TEST_F(Evaluator, Waveforms) {
  const double pi = 3.141592653589793;  // pi of a text, rounded to double
  // The square wave is 1 at 0 and -1 from pi on, including the double just above pi and 2 pi; at
  // -1 it is also -1.
  EXPECT_EQ(SquareWave(0), 1.0);
  EXPECT_EQ(SquareWave(pi), -1.0);
  EXPECT_EQ(SquareWave(3.1415926535897936), -1.0);  // the double just above pi
  EXPECT_EQ(SquareWave(2 * pi), -1.0);
  EXPECT_EQ(SquareWave(-1), -1.0);
  EXPECT_EQ(TriangleWave(pi), 1.0);
  EXPECT_EQ(TriangleWave(0), -1.0);
  EXPECT_EQ(TriangleWave(2 * pi), -1.0);
  EXPECT_EQ(PlateauWave(pi), 0.0);
  // 3 x 0.5 / (2 pi) - 1 is about -0.761.
  EXPECT_NEAR(PlateauWave(0.5), 3 * 0.5 / (2 * 3.141592653589793) - 1, 1e-15);
  // 3 x 5 / pi / 2 - 2 is about 0.387.
  EXPECT_NEAR(PlateauWave(5), 3 * 5 / 3.141592653589793 / 2 - 2, 1e-15);
  EXPECT_NEAR(SawtoothWave(-3.141592653589793), 0.0, 1e-15);
  // 4 pi is two full periods, so the sawtooth value repeats.
  EXPECT_NEAR(SawtoothWave(1 + 4 * 3.141592653589793), SawtoothWave(1), 1e-14);
  // The bare wave functions throw at huge arguments; the evaluator turns this into the sentinel,
  // as the cre(x) case at 1e300 below shows.
  EXPECT_THROW(SquareWave(1e300), FloatInvalidOperationError);

  UseProgram(ProgramKind::Vartelo);
  // cre follows SquareWave: 1 at 1, and -1 at 4, which is past pi.
  EXPECT_EQ(Eval("cre(x)", 1), 1.0L);
  EXPECT_EQ(Eval("cre(x)", 4), -1.0L);
  EXPECT_NEAR(static_cast<double>(Eval("tri(x)+sci(x)+pal(x)", 1)),
              TriangleWave(1) + SawtoothWave(1) + PlateauWave(1), 1e-15);
  EXPECT_EQ(Eval("cre(x)", 1e300), UndefinedValue);  // too many turns: a fault
  EXPECT_EQ(Eval("cre(carre(x))", 1e200), UndefinedValue);  // beyond the double range
}

// The waves at 0, pi and 2 pi, as texts write them, through every evaluation: one point,
// a row, the node table.
TEST_F(Evaluator, WaveformsAtZeroPiAndTwoPiOnEveryPath) {
  UseProgram(ProgramKind::Vartelo);
  struct Case {
    const char* text;
    double x;
    long double value;
  };
  // Each case pairs a text and an x with the exact value expected on every path.
  const Case cases[] = {
      {"cre(pi)", 0, -1}, {"tri(pi)", 0, 1}, {"cre(x*pi)", 1, -1}, {"tri(x*pi)", 1, 1}, {"cre(x)", 0, 1},
      {"tri(x)", 0, -1}, {"cre(2*pi)", 0, -1}, {"tri(x*pi)", 2, -1}, {"cre(x+pi)", 0, -1}, {"tri(pi+x)", 0, 1},
      {"sci(pi)", 0, 0}, {"pal(pi)", 0, 0}, {"sci(x*pi)", 2, 1}, {"pal(2pi)", 0, 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(PrepareFunction(c.text, 0)) << c.text;
    // SameBits requires identical bit patterns, so a -0 in place of 0 fails here even though ==
    // would accept it.
    EXPECT_TRUE(SameBits(EvaluateFunction(0, c.x, 0, 0), c.value)) << c.text << " at " << c.x;
    long double row[3] = {};
    const double xs[3] = {c.x, c.x, c.x};
    // Three copies of the same x must give three identical results, matching the single-point
    // path.
    EvaluateFunctionBlock(0, xs, 3, 0, 0, row);
    for (long double v : row) EXPECT_TRUE(SameBits(v, c.value)) << c.text << " (row) at " << c.x;
    EXPECT_TRUE(SameBits(EvaluateNodeTable(0, c.x, 0, 0), c.value)) << c.text << " (table) at " << c.x;
    double quick, bound;
    EXPECT_FALSE(EvaluateFunctionBlockBounded(0, xs, 1, 0, 0, &quick, &bound)) << c.text;  // not covered
  }
}

TEST_F(Evaluator, RandomValuesFollowTheClock) {
  // A fixed clock makes the seed, and therefore the whole draw sequence, reproducible.
  SetRandomClock([] { return 1234u; });
  ASSERT_TRUE(PrepareFunction("has(x)", 0));
  const long double first = EvaluateFunction(0, 1, 0, 0);
  const long double second = EvaluateFunction(0, 1, 0, 0);
  // Consecutive draws within one compiled function differ, and every draw lies in [0, 1).
  EXPECT_NE(first, second);
  for (int i = 0; i < 1000; ++i) {
    const long double v = EvaluateFunction(0, 1, 0, 0);
    EXPECT_GE(v, 0.0L);
    EXPECT_LT(v, 1.0L);
  }
  ASSERT_TRUE(PrepareFunction("has(x)", 0));  // reseeded at every compile
  // Recompiling restarts the sequence, so the first evaluation sees the first draw again.
  EXPECT_EQ(EvaluateFunction(0, 1, 0, 0), first);
  // has(x) scales the draw by x: the second draw times 10.
  EXPECT_EQ(EvaluateFunction(0, 10, 0, 0), 10 * second);
  // The draws follow the node table: the right operand's nodes run first, and an
  // undefined operand ends the evaluation before the later draws.
  ASSERT_TRUE(PrepareFunction("has(1)+10*has(1)", 0));
  // The right operand, 10*has(1), takes the first draw and the left takes the second: second + 10
  // x first.
  EXPECT_EQ(EvaluateFunction(0, 0, 0, 0), second + 10 * first);
  // Reseeding from the same clock and drawing three times reproduces the third value of the
  // sequence for comparison below.
  ReseedRandomFromClock();
  NextRandomUnit();
  NextRandomUnit();
  const long double third = NextRandomUnit();
  ASSERT_TRUE(PrepareFunction("has(1)*ln(x)+has(1)", 0));
  EXPECT_EQ(EvaluateFunction(0, -1, 0, 0), UndefinedValue);  // two draws, then it stops
  // The stream carries on across evaluations, so the two draws spent by the failed call are gone.
  // At x = 1 the right has(1) runs first and takes the third draw.
  EXPECT_EQ(EvaluateFunction(0, 1, 0, 0), third);             // has(1)*0 + the third draw
}

}  // namespace
