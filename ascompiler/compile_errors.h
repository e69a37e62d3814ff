#pragma once
// Every failure of an ActionScript compilation: the message is the whole report
// (with its line, and the include file's name when the error lies in one).
#include "swf/errors.h"

namespace lumivox {

class EActionCompileError : public ELumivoxError {
public:
  using ELumivoxError::ELumivoxError;
};

}  // namespace lumivox
