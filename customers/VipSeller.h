#pragma once
// The seller of a painting that VIP customers haggle over: the draw area that finished it and
// called the queue. The draw area lives in drawing/, which builds on this folder, so the VIP
// flow here knows it only through this interface; customers hold it as an InterfaceRef, which
// reads as none once the area is gone, and every call is then skipped.
#include "platform/core/InterfaceRef.h"

namespace easel {
class GameObject;
class Transform;
}  // namespace easel

namespace easel::game {

class CustomerAI;

class VipSeller {
public:
    // Where the front VIP stands to haggle; nullptr when not authored.
    virtual Transform* buyerSpot() const = 0;
    // The painting on offer; nullptr once it is sold.
    virtual GameObject* paintingOnOffer() const = 0;
    // A VIP made for this seller joins the back of its queue.
    virtual void JoinVipQueue(CustomerAI& vip) = 0;
    // The cash desk has room again: the seller calls its VIP queue now.
    virtual void VipCustomerCreate() = 0;
    // The front VIP walked off without buying: the next one comes up.
    virtual void FirstVipMove() = 0;
    // The front VIP buys: the sale's confetti, the area opens again and forgets the painting,
    // which the buyer takes. Returns the painting (nullptr when there was none).
    virtual GameObject* SellPainting() = 0;
    // After a sale: the rest of the queue leaves.
    virtual void VipExitMove() = 0;

protected:
    ~VipSeller() = default;
};

}  // namespace easel::game
