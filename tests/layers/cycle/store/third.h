// Uses the cycle without being on it.
#pragma once
#include "store/first.h"
