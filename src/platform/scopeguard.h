// Runs a step however the scope ends (normal exit or exception), unless released first:
//   auto uklid = plg::ScopeGuard([&] { SmazSoubor(docasny); });
//   ... on success: uklid.Release();
#pragma once

#include <utility>

namespace plg {

template <typename F>
class [[nodiscard]] ScopeGuard {
public:
  explicit ScopeGuard(F step) : step_(std::move(step)) {}
  ScopeGuard(ScopeGuard&& other) noexcept : step_(std::move(other.step_)), active_(other.active_) {
    other.active_ = false;
  }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  ScopeGuard& operator=(ScopeGuard&&) = delete;
  ~ScopeGuard() {
    if (active_) {
      step_();
    }
  }
  // The step will not run.
  void Release() noexcept { active_ = false; }

private:
  F step_;
  bool active_ = true;
};

} // namespace plg
