#pragma once
// What the secret paths do in one world, for whoever watches the whole level (the event trace,
// tests, tools): a service of the world, found by each path on creation and kept. In a world
// without it nothing is announced and the paths work the same.
#include "platform/core/Event.h"
#include "platform/core/World.h"

namespace br::game {

class SecretPathCamController;

class SecretEvents final : public Service {
public:
    /// (the path, whether this is its first entry) once the party is on the path, after the
    /// path's own SecretEnteredEvent, so a special secret's choice of kind is already made.
    Event<SecretPathCamController&, bool> SecretEntered;
    /// (the path, whether the visit that ends was its first) once the party is back on the road.
    Event<SecretPathCamController&, bool> SecretLeft;
};

} // namespace br::game
