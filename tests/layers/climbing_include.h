// Stands for a file that climbs out of its folder to reach a header the
// layer check would refuse by name. Never compiled.
#pragma once

#include "../batches/batch.h"
