// Must not compile: units is below combat and does not declare it.
#include "combat/BaseAttack.h"
