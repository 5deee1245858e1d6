// The outcome of one project lives with the per-project step (core/outcome.h).
#pragma once

#include "core/outcome.h"
