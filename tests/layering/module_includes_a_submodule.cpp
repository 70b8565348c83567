// Must not compile, even with the module's own private root: a subfolder that is a module of its
// own (ui/hud, above heroes) is not part of its parent folder's module (ui, below heroes).
#include "ui/hud/IndicatorController.h"
