// Half of a cycle of modules inside one layer.
#pragma once
#include "store/second.h"
