#pragma once
// One standing place of the cash desk. The desk lists its points in hierarchy order; the
// first is the payment point, where a customer pays. The number of points bounds the
// number of customers in the shop.
#include "platform/core/Behaviour.h"

namespace easel::game {

class CustomerPoint : public Behaviour {
public:
    bool isPaymentPoint = false;  // set by the desk on its first point before its first frame
};

}  // namespace easel::game
