#pragma once
// What a secret path leads to. Declared here, below the HUD and the secret paths both, so that
// the HUD's secret tally (ui/hud) and the paths themselves (course/secrets) name one type; the
// paths know it as SecretPathCamController::SecretType.
#include "platform/core/Reflection.h"

#include <utility>

namespace br::game {

/// Also says which of the tally's three icons stands for the secret.
enum class SecretType : int { Chest = 0, Merchant = 1, Shortcut = 2 };

} // namespace br::game

template <>
struct br::EnumNames<br::game::SecretType> {
    using S = br::game::SecretType;
    static constexpr std::pair<S, const char*> members[] = {
        {S::Chest, "Chest"}, {S::Merchant, "Merchant"}, {S::Shortcut, "Shortcut"}};
};
