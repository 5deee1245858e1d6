// Stands for a file of the utils layer that reaches up into core; the
// layer check must refuse it (refuses_upward.cmake). Never compiled.
#pragma once

#include "base/error.h"
#include "core/draft_manager.h"
#include "json/value.h"
