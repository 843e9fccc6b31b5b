/*
 * Keeps a replaceable termination hook in a function-local static. plgUkonciSChybou either calls
 * the hook or shows a system message and exits.
 */
#include "platform/fatal.h"

#include "platform/exceptions.h"
#include "platform/messagebox.h"

#include <cstdlib>

namespace plg {

namespace {
std::function<void(const std::string&)>& hookSlot() {
  static std::function<void(const std::string&)> hook;
  return hook;
}
} // namespace

void NastavObsluhuUkonceni(std::function<void(const std::string& text)> hook) {
  hookSlot() = std::move(hook);
}

void plgUkonciSChybou(const std::string& text) {
  if (hookSlot()) {
    hookSlot()(text);
    // The function is [[noreturn]], so control must not come back even when the hook returns.
    throw Exception(text);
  }
  ZobrazSystemovouZpravu(text, "Chyba");
  std::exit(1);
}

} // namespace plg
