// Must not compile: a module's internal headers are its own.
#include "platform/tween/internal/TweenEngine.h"
