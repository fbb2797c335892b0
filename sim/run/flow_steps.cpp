/*
 * Evaluates SetVariable steps and Jump conditions on the ten program variables and the machine's
 * inputs. Both functions check the numbers in the step before using them and return a fault with
 * an alarm for a bad one, or an empty Fault on success; raising it is left to the caller.
 */
#include "sim/run/flow_steps.h"

#include "text/number.h"

namespace tolmek::sim::run {

namespace {

int Int(float v) { return text::TruncateToInt(v); }
bool IsVariable(int n) { return n >= 0 && n < kVariableCount; }

}  // namespace

// The target is written only after all checks have passed, so a fault leaves the variables as they
// were. Target and source may be the same variable, which makes a counter. With source 5 holding
// 8, operator 3 and value 4, the target becomes 2.
Fault ApplySetVariable(const StepRecord& step, Variables& variables) {
  using F = program::SetVariableFields;
  const int target = Int(step.para(F::targetVar));
  if (!IsVariable(target)) return kFaultVariable;
  const float value = step.para(F::value);
  if (step.para(F::sourceVar) == -1.0f) {
    variables[static_cast<std::size_t>(target)] = value;
    return Fault{};
  }
  const int source = Int(step.para(F::sourceVar));
  if (!IsVariable(source)) return kFaultVariable;
  const float left = variables[static_cast<std::size_t>(source)];
  float result = 0.0f;
  switch (Int(step.para(F::operator_))) {
    case 0: result = left + value; break;
    case 1: result = left - value; break;
    case 2: result = left * value; break;
    case 3:
      // A division by zero would leave an infinite or undefined variable.
      if (value == 0.0f) return kFaultOperator;
      result = left / value;
      break;
    default: return kFaultOperator;
  }
  variables[static_cast<std::size_t>(target)] = result;
  return Fault{};
}

// *holds is false whenever a fault is returned, so it is only meaningful when the alarm is 0.
Fault JumpConditionHolds(const MachineIo& io, const Variables& variables, const StepRecord& step, bool* holds) {
  using F = program::JumpFields;
  *holds = false;
  const int condition = Int(step.para(F::condition));
  if (condition == 0) {
    *holds = true;
    return Fault{};
  }
  const int subject = Int(step.para(F::subject));
  const float operand = step.para(F::operand);
  if (condition == 1) {
    if (!IsVariable(subject)) return kFaultVariable;
    const float v = variables[static_cast<std::size_t>(subject)];
    switch (Int(step.para(F::comparison))) {
      // Equality is exact: a variable that reached its value by adding 0.1 ten times does not
      // equal 1.
      case 0: *holds = v == operand; break;
      case 1: *holds = v != operand; break;
      case 2: *holds = v > operand; break;
      case 3: *holds = v < operand; break;
      case 4: *holds = v >= operand; break;
      case 5: *holds = v <= operand; break;
      default: return kFaultOperator;
    }
    return Fault{};
  }
  // Every condition other than 0 and 1 ends up here. An operand of 0 jumps while the input is off,
  // any other operand while it is on.
  if (!IsIoNumber(subject)) return kFaultIoPort;
  *holds = Input(io, subject) == (operand != 0.0f);
  return Fault{};
}

}  // namespace tolmek::sim::run
