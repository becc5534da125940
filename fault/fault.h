#pragma once

// The program's vocabulary of failures and refusals, at the bottom of the tree: the readers,
// the arithmetic, the drawing and every front end raise and show them by kind.

#include <exception>
#include <string>
#include <string_view>

namespace odestep {

// Every failure the program can meet is one of these; the front ends show its message in the
// error box. Nothing is ever returned as an error code.
enum class FaultKind {
  IntegerConversion,  // a text read as an integer breaks the reader's rules
  FloatConversion,    // a text read as a floating-point number breaks the reader's rules
  DivisionByZero,     // a non-zero number divided by zero
  InvalidOperation,   // 0/0, a negative root, a rounding beyond the signed 64-bit range
  Overflow,           // too large for the extended format, or for a double when stored
  RangeCheck,         // a column index outside 0 … 1000, a value not fitting a signed 32-bit integer
  IntegerOverflow,    // a checked signed 32-bit addition, subtraction or multiplication
  SquareRootOfNegative,    // sqrt of a negative number in a typed equation
  LogarithmOfNonPositive,  // ln or log10 of zero or of a negative number
  PowerOfNegative,         // a negative base raised to a power that is not an integer
  StepTooSmall,            // an adaptive step so narrow that x no longer advances
  TooManySteps,            // an adaptive run past its most attempts
  NoDerivative,            // an exact derivative where it does not exist (abs or sqrt at 0)
};

// The program's own checks: no fault, a plain box that says what to change.
enum class Refusal {
  IntervalThroughZero,  // rows 2 and 3 divide by x, so their interval must keep x away from 0
  RowStepBelowOne,      // a listing step below 1 would never advance or would walk backwards
  RelativeTolerance,    // an embedded pair's rtol outside [1e-14, 1]
  AbsoluteTolerance,    // an embedded pair's atol outside [0, 1000]
  // symplectic Euler and Störmer–Verlet step a position by its velocity: y'' = f(x, y) only
  SecondOrderPositionOnly,
  EquilibriaNeedTwoComponents,  // the phase plane's equilibria are points of a plane
  EquilibriaNeedAutonomous,     // a field that names x moves with x and has no fixed points
};

// The message of a fault, without the error box's full stop. `text` is the whole text of the
// edit box and is used only by the two conversion faults:
//   FaultMessage(FaultKind::IntegerConversion, "")  gives  '' は整数ではありません
std::string FaultMessage(FaultKind kind, std::string_view text = {});

//   RefusalMessage(Refusal::IntervalThroughZero)  gives  区間に 0 が入らないようにしてください
std::string_view RefusalMessage(Refusal refusal);

class Fault : public std::exception {
 public:
  explicit Fault(FaultKind kind, std::string_view text = {})
      : kind_(kind), message_(FaultMessage(kind, text)) {}

  FaultKind kind() const noexcept { return kind_; }
  // The whole message; what() would end it at a NUL typed into the box.
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  FaultKind kind_;
  std::string message_;
};

// A refusal raised where it is found, deep in a calculation: a face shows it as the plain box
// of its message.
class Refused : public std::exception {
 public:
  explicit Refused(Refusal refusal) : refusal_(refusal) {}
  Refusal refusal() const noexcept { return refusal_; }
  const char* what() const noexcept override { return RefusalMessage(refusal_).data(); }

 private:
  Refusal refusal_;
};

// Raises Refused, out of line as RaiseFault is.
[[noreturn]] void RaiseRefusal(Refusal refusal);

// The one way to raise a fault; out of line so that a checked operation stays a compare and a
// never-taken branch.
[[noreturn]] void RaiseFault(FaultKind kind, std::string_view text = {});

}  // namespace odestep
