// Stands for a file of the platform layer that reaches up into store; the
// layer check must refuse it (refuses_upward.cmake). Never compiled.
#pragma once

#include "base/error.h"
#include "store/draft_store.h"
#include "json/value.h"
