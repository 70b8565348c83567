/*
 * Credits one gold per pickup; without a wallet instance the credit is skipped.
 */
#include "economy/loot/GoldCoinPoolable.h"

#include "economy/CurrencyCanvasController.h"

namespace br::game {

void GoldCoinPoolable::Credit() {
    if (CurrencyCanvasController* wallet = CurrencyCanvasController::instance(world())) wallet->AddCoin(1);
}

} // namespace br::game
