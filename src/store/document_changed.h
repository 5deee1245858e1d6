// A document written by another program after a save read it.
#pragma once

#include "base/error.h"

namespace splicora {

// The document was written by another program after it was read: nothing
// was replaced.
class DocumentChanged : public Error {
public:
    using Error::Error;
};

}  // namespace splicora
