#include "store/first.h"
