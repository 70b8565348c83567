/*
 * Credits one diamond per pickup; without a wallet instance the credit is skipped.
 */
#include "economy/loot/DiamondPoolable.h"

#include "economy/CurrencyCanvasController.h"

namespace br::game {

void DiamondPoolable::Credit() {
    if (CurrencyCanvasController* wallet = CurrencyCanvasController::instance(world())) wallet->AddDiamond(1);
}

} // namespace br::game
