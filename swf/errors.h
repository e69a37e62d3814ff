#pragma once
// The one exception base of Lumivox: every failure carries a message for the user.
#include <stdexcept>
#include <string>

namespace lumivox {

class ELumivoxError : public std::runtime_error {
public:
  explicit ELumivoxError(const std::string& Message) : std::runtime_error(Message) {}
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
