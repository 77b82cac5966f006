#pragma once
// The toolkit's error class. Failures that the program lets escape are of this class; the
// program entry shows them with the application's standard error display.

#include <stdexcept>
#include <string>

namespace tk {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Raised when memory for a picture or a store cannot be had.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

}  // namespace tk
