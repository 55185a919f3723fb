#pragma once
#include <stdexcept>
#include <string>

namespace qeb {

// A failed file operation, carrying the system's text for the error. The
// event dispatch reports it in a message box and skips the rest of the
// handler that met it.
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "<what>: <strerror(errno)>"-style text for the error number err.
std::string SystemErrorText(int err);

}  // namespace qeb
