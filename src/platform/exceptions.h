// Exception types of the plugin. Every failure is an exception carrying the message the user
// reads.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace plg {

// Base of every plugin exception; the message is UTF-8.
class Exception : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A failed host call: the host's error text and the failing COM result.
class EOleException : public Exception {
public:
  EOleException(const std::string& message, std::int32_t hr) : Exception(message), hr_(hr) {}
  std::int32_t ErrorCode() const { return hr_; }

private:
  std::int32_t hr_;
};

// A value that cannot be converted as asked.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// A template that does not fit its arguments.
class EFormatError : public Exception {
public:
  using Exception::Exception;
};

// The processor-fault family (access violations and the like).
class EExternal : public Exception {
public:
  using Exception::Exception;
};

// A user's interruption that ends a batch quietly.
class EAbort : public Exception {
public:
  using Exception::Exception;
};

} // namespace plg
