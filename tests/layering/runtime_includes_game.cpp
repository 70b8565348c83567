// Must not compile: a runtime module sees only runtime headers.
#include "units/UnitCore.h"
