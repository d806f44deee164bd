#pragma once

#include "platform/db/error.h"

namespace db {

// A silent stop: the routine that throws it has already told the user (or has nothing to
// say), so handlers roll back and show nothing more. Handlers treat any Error with an empty
// text the same way.
class Abort : public Error {
  public:
    Abort() : Error(QString()) {}
};

}  // namespace db
