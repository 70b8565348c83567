#pragma once
#include "platform/core/Reflection.h"

namespace br::game {

/// The two currencies. Buyable spots name their price in one of them.
enum class CostType : int { Gold = 0, Diamond = 1 };

} // namespace br::game

template <>
struct br::EnumNames<br::game::CostType> {
    static constexpr std::pair<br::game::CostType, const char*> members[] = {
        {br::game::CostType::Gold, "Gold"}, {br::game::CostType::Diamond, "Diamond"}};
};
