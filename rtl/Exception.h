// Exceptions of the runtime layer. Every exception the module raises derives
// from rtl::Exception, so one guard can turn any of them into an error code.
#pragma once

#include <stdexcept>
#include <string>

namespace rtl {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A text that cannot be converted to the value asked for.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A value outside the range of its type (integer width, money bound).
class ERangeError : public Exception {
 public:
  using Exception::Exception;
};

// Arithmetic overflow of a fixed-point or integer value.
class EOverflow : public Exception {
 public:
  using Exception::Exception;
};

// Division by zero in money or floating-point arithmetic.
class EZeroDivide : public Exception {
 public:
  using Exception::Exception;
};

// An index outside a list.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// A file that cannot be opened, read or written.
class EFileError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace rtl
