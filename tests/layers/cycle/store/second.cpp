#include "store/second.h"
#include "store/first.h"
