// Must compile: the control for the probes beside it, so that their failure means the layering.
#include "units/AttackSignal.h"
#include "platform/physics/PhysicsWorld.h"
