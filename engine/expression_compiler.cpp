/*
 * Turns an expression text into the node table of a slot. PrepareFunction resets the slot's
 * counters, and CompileExpression normalizes the text and lets FindSplitOperator pick the operator
 * to split at. Each operand is then compiled recursively into a fresh value id by CompileOperand.
 * An operation takes a node in ExprNodes that names its operand ids and its result id; a variable
 * is referred to by its own id, and a constant is written straight into ExprValues with no node. A
 * parent takes its node number before its operands take theirs, so every operand's node has a
 * higher number than the node that reads it. ExprNextSlot and ExprNodeCount are shared by the
 * whole recursion and reset only by PrepareFunction.
 */
#include "engine/expression_compiler.h"

#include <numbers>

#include "engine/compiled_slots.h"
#include "engine/expression_tables.h"
#include "engine/number_conversion.h"
#include "engine/random_source.h"
#include "engine/text_helpers.h"

namespace {

// Called by PrepareFunction with the slot whose text failed to compile; while it is empty, nothing
// is called.
std::function<void(int)> unreadable_text_marker;

// The character at 1-based position p, or 0 past either end.
char At(std::string_view text, long p) {
  return p >= 1 && p <= static_cast<long>(text.size()) ? text[static_cast<std::size_t>(p - 1)] : '\0';
}

bool IsProductVariable(char c) {
  const char u = UpperAscii(c);
  return u == 'X' || u == 'A' || u == 'B';
}

// The next node number of the slot, or false when the table is full.
bool TakeNode(int slot, int& n) {
  // Node numbers are handed out in order, so ExprMaxNode is the last one given; PrepareFunction
  // starts the count at 1, so node 0 is never used.
  n = ExprNodeCount[slot];
  if (n > ExprMaxNode) return false;
  ExprNodeCount[slot] = n + 1;
  return true;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes past the inserted text, so each match is replaced once: "(a)(b)(c)" becomes
  // "(a)*(b)*(c)".
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

bool CompileLeaf(const std::string& text, int id, int slot) {
  const std::string upper = UpperAscii(text);
  // A variable gets here when the text was more than its name (for example "(x)", which
  // CompileOperand did not recognise) or is the whole text; a copy node then moves the variable's
  // value into id.
  if (const int variable = LookUpVariable(upper); variable != 0) {
    int n;
    if (!TakeNode(slot, n)) return false;
    TExprNode& node = ExprNodes[n][slot];
    node.Op = OpCopy;
    node.LeftSlot = static_cast<std::int16_t>(variable);
    node.ResultSlot = static_cast<std::int16_t>(id);
    return true;
  }
  long double constant;
  // A named constant needs no node: its value is stored once, at compile time, in the result id.
  if (LookUpConstant(upper, constant)) {
    ExprValues[id][slot] = constant;
    return true;
  }
  // Anything that is neither a variable nor a constant must parse as a number, or the whole
  // compile fails.
  try {
    ExprValues[id][slot] = ParseNumber(text);
    return true;
  } catch (const NumberError&) {
    return false;
  }
}

bool CompileCall(const std::string& text, const SplitPoint& split, int id, int slot) {
  int n;
  if (!TakeNode(slot, n)) return false;
  TExprNode& node = ExprNodes[n][slot];
  // split.pos is the 1-based position of the "(", so the keyword is the pos - 1 characters before
  // it.
  const int code = LookUpKeyword(UpperAscii(std::string_view(text).substr(0, static_cast<std::size_t>(split.pos - 1))));
  if (code == 0) return false;
  // The arguments are the characters strictly between the "(" at pos and its ")" at close.
  const std::string arguments =
      text.substr(static_cast<std::size_t>(split.pos), static_cast<std::size_t>(split.close - split.pos - 1));
  if (code == 50 || code == 51) {
    // Two arguments separated by ";". The whole second argument is compiled: the length
    // bound of the text keeps it short enough.
    const int separator = FindArgumentSeparator(arguments);
    // FindArgumentSeparator returns a 1-based position, so pos - 1 characters precede the ";" and
    // substr(pos) starts just after it.
    const std::string first =
        separator < 0 ? std::string() : arguments.substr(0, static_cast<std::size_t>(separator - 1));
    if (!CompileOperand(first, node.LeftSlot, slot)) return false;
    const std::string second =
        separator < 0 ? std::string() : arguments.substr(static_cast<std::size_t>(separator));
    if (!CompileOperand(second, node.RightSlot, slot)) return false;
  } else if (!CompileOperand(arguments, node.LeftSlot, slot)) {
    return false;
  }
  // Calls are numbered below the binary operations: code 50 gives operation -149.
  node.Op = static_cast<std::int16_t>(-99 - code);
  node.ResultSlot = static_cast<std::int16_t>(id);
  return true;
}

}  // namespace

void SetUnreadableTextMarker(std::function<void(int slot)> marker) { unreadable_text_marker = std::move(marker); }

bool PrepareFunction(std::string_view text, int slot) {
  if (slot < 0 || slot >= ExprSlotCount) return false;
  // Reset before every compile, whether or not the text turns out to be readable.
  EulerNumber = std::numbers::e;
  ExprNextSlot = ExprFirstPieceId;
  ExprNodeCount[slot] = 1;
  // The slot's old programs are dropped first, so a failed compile leaves none of them behind.
  DiscardCompiledSlot(slot);
  // A text longer than ExprMaxTextLength is refused without compiling.
  const bool readable = text.size() <= ExprMaxTextLength && CompileExpression(std::string(text), 0, slot);
  ReseedRandomFromClock();
  if (readable) {
    // The evaluation forms are built only from a complete node table.
    BuildEvaluationProgram(slot);
  } else if (unreadable_text_marker) {
    unreadable_text_marker(slot);
  }
  return readable;
}

bool CompileExpression(std::string text, int id, int slot) {
  if (slot < 0 || slot >= ExprSlotCount || id < 0 || id > ExprMaxValueId) return false;
  // Spaces are removed first, so every position found below counts only visible characters.
  std::erase(text, ' ');
  NormalizeExpression(text);
  const SplitPoint split = FindSplitOperator(text);
  switch (split.kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6: {
      int n;
      if (!TakeNode(slot, n)) return false;
      TExprNode& node = ExprNodes[n][slot];
      const auto pos = static_cast<std::size_t>(split.pos);
      // pos is 1-based, so the left operand is the pos - 1 characters before the operator.
      if (!CompileOperand(text.substr(0, pos - 1), node.LeftSlot, slot)) return false;
      // A "-" stays with its right operand, which compiles as a negation: a-b is a + (-b).
      if (!CompileOperand(text.substr(split.kind == 2 ? pos - 1 : pos), node.RightSlot, slot)) return false;
      // Kind 1 (+) gives operation -200, and kind 6 (^) gives -205.
      node.Op = static_cast<std::int16_t>(-199 - split.kind);
      node.ResultSlot = static_cast<std::int16_t>(id);
      return true;
    }
    case 5: {
      int n;
      if (!TakeNode(slot, n)) return false;
      TExprNode& node = ExprNodes[n][slot];
      // The leading "-" is dropped; the rest becomes the negated operand.
      if (!CompileOperand(text.substr(1), node.LeftSlot, slot)) return false;
      node.Op = OpNegate;
      node.ResultSlot = static_cast<std::int16_t>(id);
      return true;
    }
    case 100:
      return CompileCall(text, split, id, slot);
    default:
      return CompileLeaf(text, id, slot);
  }
}

bool CompileOperand(const std::string& text, std::int16_t& field, int slot) {
  // A variable takes its own fixed value id and needs no node.
  if (const int variable = LookUpVariable(UpperAscii(text)); variable != 0) {
    field = static_cast<std::int16_t>(variable);
    return true;
  }
  if (ExprNextSlot > ExprMaxValueId) return false;
  // Each subexpression gets a new id, and ids are not reused until the next PrepareFunction.
  const int id = ExprNextSlot++;
  field = static_cast<std::int16_t>(id);
  return CompileExpression(text, id, slot);
}

void NormalizeExpression(std::string& text) {
  const long length = static_cast<long>(text.size());  // L: not changed by the steps below

  // One enclosing pair of parentheses: "(" first, its ")" last.
  if (!text.empty() && text.front() == '(') {
    // Finds the ")" that closes the first "("; only if it is the last character are both removed,
    // so "(x)+(y)" is kept whole.
    int depth = 0;
    std::size_t match = std::string::npos;
    for (std::size_t i = 0; i < text.size() && match == std::string::npos; ++i) {
      if (text[i] == '(') ++depth;
      if (text[i] == ')' && --depth == 0) match = i;
    }
    if (match == text.size() - 1) text = text.substr(1, text.size() - 2);
  }

  // Implicit products: a digit before "(" or before a character from "A" to "z" other
  // than "^" (2x, 3(x+1), 2sin(x), 2pi); two of x, a, b side by side (xa, bx), but not the
  // "ax" of max nor the "ab" of abs(.
  for (long j = 2; j <= length;) {
    const char c = At(text, j);
    const char before = At(text, j - 1);
    const auto code = static_cast<unsigned char>(c);
    // Codes 65 to 122 run from "A" to "z".
    const bool after_digit = IsDigit(before) && (c == '(' || (code >= 65 && code <= 122 && c != '^'));
    const bool two_variables = IsProductVariable(c) && IsProductVariable(before) &&
                               UpperAscii(At(text, j - 2)) != 'M' &&
                               !(j + 2 <= length && UpperAscii(At(text, j + 1)) == 'S');
    if (after_digit || two_variables) {
      text.insert(static_cast<std::size_t>(j - 1), 1, '*');
      j += 2;
    } else {
      j += 1;
    }
  }

  ReplaceAll(text, "\xB2", "^2");
  // The loop above never inserts between ")" and "("; this does.
  ReplaceAll(text, ")(", ")*(");
}

SplitPoint FindSplitOperator(std::string_view text) {
  const long length = static_cast<long>(text.size());
  // level holds the kind chosen so far; 10 means none yet.
  int level = 10;
  long pos = 0, open = 0, close = 0;
  int depth = 0;
  for (long i = 1; i <= length; ++i) {
    const bool inside = 1 < i && i < length;  // not the first nor the last character
    switch (text[static_cast<std::size_t>(i - 1)]) {
      case '(':
        if (depth == 0 && open == 0) open = i;
        ++depth;
        break;
      case ')':
        if (depth > 0) {
          if (close == 0 && depth == 1) close = i;
          --depth;
        }
        break;
      case '+':
        // The first "+" at depth 0 splits at once, unless a "-" was already taken. For example,
        // "a+b-c" splits into a and b-c.
        if (depth == 0 && level > 2 && inside) return {1, static_cast<int>(i), 0};
        break;
      case '-':
        // The first inner "-" is kept, and the rest, "-" included, becomes the right operand:
        // "a-b-c" is a + ((-b) + (-c)).
        if (depth == 0 && level > 2 && inside) {
          level = 2;
          pos = i;
        }
        // A leading "-" gives way to any later "+", "-", "*" or "/", but not to "^": "-a^2"
        // negates a^2, while "-a*b" splits at "*".
        if (depth == 0 && level > 5 && i == 1) {
          level = 5;
          pos = 1;
        }
        break;
      case '*':
        // Once either "*" or "/" is taken, the level is no longer above 4, so the first of them at
        // depth 0 wins.
        if (depth == 0 && level > 4 && inside) {
          level = 3;
          pos = i;
        }
        break;
      case '/':
        if (depth == 0 && level > 4 && inside) {
          level = 4;
          pos = i;
        }
        break;
      case '^':
        // Only reached when no other operator was found; the first "^" wins, so "2^3^2" is
        // 2^(3^2).
        if (depth == 0 && level > 6 && inside) {
          level = 6;
          pos = i;
        }
        break;
      default:
        break;
    }
  }
  if (level >= 1 && level <= 6) return {level, static_cast<int>(pos), 0};
  // A call only when the first top-level group closes on the last character, as in "sin(x)".
  if (open > 0 && close == length) return {100, static_cast<int>(open), static_cast<int>(close)};
  return {};
}

int FindArgumentSeparator(std::string_view text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')') --depth;
    // The result is 1-based, or -1 when no ";" is at depth 0.
    if (text[i] == ';' && depth == 0) return static_cast<int>(i + 1);
  }
  return -1;
}
