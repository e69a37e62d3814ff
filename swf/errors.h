#pragma once
// The one exception base of Lumivox: every failure carries a message for the user.
#include <stdexcept>
#include <string>
#include <utility>

namespace lumivox {

class ELumivoxError : public std::runtime_error {
public:
  explicit ELumivoxError(const std::string& Message) : std::runtime_error(Message) {}
};

// A file that cannot serve: what() names it, Reason() says why without the
// name, for a note that names the file itself.
class EFileReasonError : public ELumivoxError {
public:
  EFileReasonError(const std::string& Message, std::string AReason) : ELumivoxError(Message), Why(std::move(AReason)) {}
  const std::string& Reason() const { return Why; }

private:
  std::string Why;
};

// Outside data that is malformed, truncated or lies about its sizes.
class ESWFReadError : public ELumivoxError {
public:
  using ELumivoxError::ELumivoxError;
};

// A value in an XML form that cannot be converted (not a number, missing attribute).
class EConvertError : public ELumivoxError {
public:
  using ELumivoxError::ELumivoxError;
};

}  // namespace lumivox
