/*
 * Counts the calls of each step and fails those a test has planned, in one table shared by the
 * whole process.
 */
#include "files/faults_scripted.h"

#include <array>

namespace platform::faults {
namespace {

constexpr int kSteps = static_cast<int>(Step::kSteps);

struct Plan {
  std::array<int, kSteps> fail_at{};  // 0: never; -1: always
  std::array<int, kSteps> calls{};
};

Plan& plan() {
  static Plan p;
  return p;
}

int index(Step step) { return static_cast<int>(step); }

}  // namespace

// The plan counts from the calls already made: after 3 calls, fail(step, 2) stores 5, and the
// fifth call fails.
void fail(Step step, int call) { plan().fail_at[index(step)] = plan().calls[index(step)] + call; }

void fail_always(Step step) { plan().fail_at[index(step)] = -1; }

void reset() { plan() = Plan{}; }

int calls(Step step) { return plan().calls[index(step)]; }

bool fail_now(Step step) {
  int n = ++plan().calls[index(step)];
  return n == plan().fail_at[index(step)] || plan().fail_at[index(step)] == -1;
}

}  // namespace platform::faults
