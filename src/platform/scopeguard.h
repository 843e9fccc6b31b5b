// Runs a step however the scope ends (normal exit or exception), unless released first:
//   auto uklid = plg::ScopeGuard([&] { SmazSoubor(docasny); });
//   ... on success: uklid.Release();
// On a normal exit an error of the step passes on to the caller. While an exception is already
// leaving the scope, an error of the step is dropped: the first error is the one reported.
#pragma once

#include <exception>
#include <utility>

namespace plg {

template <typename F>
class [[nodiscard]] ScopeGuard {
public:
  explicit ScopeGuard(F step) : step_(std::move(step)) {}
  ScopeGuard(ScopeGuard&& other) noexcept
      : step_(std::move(other.step_)), active_(other.active_), exceptions_(other.exceptions_) {
    other.active_ = false;
  }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  ScopeGuard& operator=(ScopeGuard&&) = delete;
  ~ScopeGuard() noexcept(false) {
    if (!active_) {
      return;
    }
    if (std::uncaught_exceptions() > exceptions_) {
      try {
        step_();
      } catch (...) {
      }
      return;
    }
    step_();
  }
  // The step will not run.
  void Release() noexcept { active_ = false; }

private:
  F step_;
  bool active_ = true;
  int exceptions_ = std::uncaught_exceptions();
};

} // namespace plg
