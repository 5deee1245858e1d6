// The project entry lives with the project list (utils/project.h).
#pragma once

#include "utils/project.h"
