#pragma once
// The emojis over a VIP customer's head: 0 heart, 1 happy, 2 sad, 3 angry, hidden by
// default. Each mood is a timed routine started on the customer, so it ends with it.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace easel::game {

class CustomerAI;

class CustomerEmojiManager : public Behaviour {
public:
    enum Emoji : int { Love = 0, Happy = 1, Sad = 2, Angry = 3 };
    std::vector<Ref<GameObject>> emojis;  // authored

    // Heart for 1 s, a 0.25 s pause, then the VIP opens its offer zone.
    Routine VipLove(CustomerAI& _customerAI);
    Routine VipHappy();  // after 0.25 s, happy for 3 s
    Routine VipAngry();  // after 0.5 s, angry for 3 s
    Routine VipSad();    // after 0.5 s, sad for 3 s

    void Show(Emoji e, bool on);
};

}  // namespace easel::game
