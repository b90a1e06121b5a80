/*
 * Switches emoji objects on and off by index and plays the VIP's moods as timed coroutines. The
 * heart leads on to the haggle by calling OfferActivated, while the other moods only show and
 * hide. Each routine takes its Refs before the first wait and tests them after every wait, because
 * the objects may be gone by then.
 */
#include "customers/CustomerEmojiManager.h"

#include "customers/CustomerAI.h"
#include "platform/data/Fields.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<CustomerEmojiManager, Behaviour>("CustomerEmojiManager");
    Fields<CustomerEmojiManager>().Field("emojis", &CustomerEmojiManager::emojis);
});

// An index past the authored list or an empty entry is skipped, so VipLove still reaches
// OfferActivated without a heart to show.
void CustomerEmojiManager::Show(Emoji e, bool on) {
    const auto i = static_cast<std::size_t>(e);
    if (i < emojis.size() && emojis[i]) emojis[i]->SetActive(on);
}

Routine CustomerEmojiManager::VipLove(CustomerAI& _customerAI) {
    Ref<CustomerEmojiManager> self(this);
    Ref<CustomerAI> customer(&_customerAI);
    Show(Love, true);
    co_await WaitSeconds{1.0f};
    if (self) self->Show(Love, false);
    co_await WaitSeconds{0.25f};
    if (customer) customer->OfferActivated();
}

Routine CustomerEmojiManager::VipHappy() {
    Ref<CustomerEmojiManager> self(this);
    co_await WaitSeconds{0.25f};
    if (self) self->Show(Happy, true);
    co_await WaitSeconds{3.0f};
    if (self) self->Show(Happy, false);
}

Routine CustomerEmojiManager::VipAngry() {
    Ref<CustomerEmojiManager> self(this);
    co_await WaitSeconds{0.5f};
    if (self) self->Show(Angry, true);
    co_await WaitSeconds{3.0f};
    if (self) self->Show(Angry, false);
}

Routine CustomerEmojiManager::VipSad() {
    Ref<CustomerEmojiManager> self(this);
    co_await WaitSeconds{0.5f};
    if (self) self->Show(Sad, true);
    co_await WaitSeconds{3.0f};
    if (self) self->Show(Sad, false);
}

}  // namespace easel::game
