/*
 * Checks that a ScopeGuard runs its action once when the scope ends, whether normally or by an
 * exception, and not at all after Release. An exception from the action passes on, except while
 * another exception is already leaving, in which case the first one is the one caught.
 */
#include "platform/scopeguard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using plg::ScopeGuard;

TEST(ScopeGuard, RunsOnEveryWayOutUnlessReleased) {
  int runs = 0;
  {
    auto g = ScopeGuard([&] { ++runs; });
  }
  EXPECT_EQ(runs, 1);
  try {
    auto g = ScopeGuard([&] { ++runs; });
    throw std::runtime_error("out");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(runs, 2);
  {
    auto g = ScopeGuard([&] { ++runs; });
    g.Release();
  }
  EXPECT_EQ(runs, 2);
}

TEST(ScopeGuard, AStepErrorPassesOnUnlessAnotherErrorIsLeaving) {
  auto failing = [] { throw std::runtime_error("step"); };
  try {
    { auto g = ScopeGuard(failing); }
    ADD_FAILURE() << "the step's error was dropped";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "step");
  }
  try {
    auto g = ScopeGuard(failing);
    throw std::runtime_error("first");
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "first");
  }
}

} // namespace
