#pragma once
// Failures of the player host: a movie it cannot hand over, a player that
// does not answer in time.
#include "swf/errors.h"

namespace lumivox {

class EPlayerError : public ELumivoxError {
public:
  using ELumivoxError::ELumivoxError;
};

}  // namespace lumivox
