/*
 * Starts painting rounds and reports how they end. The starter looks over the draw areas and any
 * offer on screen, then puts a DrawingBot on an object of its own; the function it returns is
 * polled until it gives Sold or Failed, and removes that object then.
 */
#include "app/VipPainting.h"

#include <memory>
#include <optional>

#include "customers/CustomerAI.h"
#include "drawing/DrawArea.h"
#include "drawing/DrawLine.h"
#include "drawing/DrawingBot.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace easel {

std::function<std::function<game::ShopLoopBot::Round()>(bool)> VipPaintingRounds(bool adverts) {
    using Round = game::ShopLoopBot::Round;
    return [adverts](bool turnBegun) -> std::function<Round()> {
        bool free = false;
        game::DrawArea* busy = nullptr;
        for (game::DrawArea* a : FindObjectsOfType<game::DrawArea>()) {
            if (const Collider* c = a->gameObject().GetComponent<Collider>(); c && c->enabled()) free = true;
            if (a->drawLine && a->drawLine->drawSystemActive) busy = a;
        }
        game::CustomerAI* offering = game::DrawingBot::OfferOnScreen();
        // An empty function means no round began. With turnBegun true a free area alone is not
        // enough: it takes an offer or an active drawing.
        if (!offering && !busy && (turnBegun || !free)) return {};
        GameObject* holder = CreateGameObject("PaintingRound");
        auto* painter = holder->AddComponent<game::DrawingBot>();
        painter->quitWhenDone = false;
        painter->watchAdverts = adverts;
        if (offering) painter->HaggleWith(*offering);
        else if (busy) painter->PaintIn(*busy);
        Ref<game::DrawingBot> ref(painter);
        // Shared by all copies of the returned function. Without the stored result, a poll after a
        // sale could find the painter gone and answer Failed.
        auto over = std::make_shared<std::optional<Round>>();
        return [ref, over]() {
            if (*over) return **over;
            // A painter removed from outside before it is done falls through and counts as Failed.
            if (ref && !ref->done()) return Round::Running;
            *over = ref && !ref->failed() ? Round::Sold : Round::Failed;
            if (ref) Destroy(&ref->gameObject());
            return **over;
        };
    };
}

}  // namespace easel
