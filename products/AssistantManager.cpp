/*
 * Assigns work to the assistants and keeps the list of hired ones. An assistant asks for a pile or
 * a shelf group; the manager draws one at random among the candidates and writes the link into the
 * assistant. Piles are gathered afresh for each request, while shelf candidates stay in
 * availableShelveAreas between requests. Claims are read from the piles' assistant links and from
 * the targets of the assistants in ActiveAssistantList, so a working assistant has to be in that
 * list.
 */
#include "products/AssistantManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/Fields.h"
#include "products/Assistant.h"
#include "products/Shelf.h"
#include "products/ShelfInteractionArea.h"
#include "products/ShelfParent.h"
#include "products/StackArea.h"
#include "shell/LevelUpFeatures.h"
#include "shell/LevelUpFeaturesDataSO.h"

namespace easel::game {

void AssistantManager::Awake() {
    // The first instance stays; a later one removes its whole game object and leaves Instance
    // untouched.
    if (Instance && Instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    Instance = this;
}

void AssistantManager::Start() {
    const LevelUpFeaturesDataSO* e = LevelEconomy();
    if (!e) return;
    // A number is an index into assistantList: with 0 and 2 stored, the first and third assistants
    // start working. Numbers beyond the list match nothing.
    for (std::size_t i = 0; i < assistantList.size(); ++i)
        for (int n : e->OpenassistantNumber)
            if (n == static_cast<int>(i))
                if (Assistant* a = assistantList[i].get()) {
                    a->UnlockAssistant();
                    ActiveAssistantList.emplace_back(a);
                }
}

void AssistantManager::HireAssistant(int n) {
    // Numbers outside the list and empty entries are ignored. OpenassistantNumber is not written
    // here, so this call alone does not bring the assistant back on a later visit.
    if (n < 0 || n >= assistantCount()) return;
    Assistant* a = assistantList[static_cast<std::size_t>(n)].get();
    if (!a) return;
    a->UnlockAssistant();
    a->currSpeed = 1;
    ActiveAssistantList.emplace_back(a);
}

void AssistantManager::SpeedUpAssistants() {
    for (const Ref<Assistant>& a : assistantList)
        if (a) a->SpeedUp();
}

void AssistantManager::TryAssistantShelveTarget(Assistant* _assistant) {
    UpdateAvailableShelveAreas();
    if (!availableShelveAreas.empty()) AttachRandomShelf(_assistant);
}

void AssistantManager::UpdateAvailableShelveAreas() {
    for (ShelfInteractionArea* area : ListedInOrder<ShelfInteractionArea>()) {
        const bool targeted = std::any_of(ActiveAssistantList.begin(), ActiveAssistantList.end(), [&](const Ref<Assistant>& a) {
            return a && a->myTargetShelfArea.get() == area;
        });
        // With groups A, B and C in scene order and B targeted, A can still be added, but B and C
        // are not looked at. Candidates found earlier stay in the list.
        if (targeted) return;  // later groups wait for a scan that does not meet a targeted one
        for (const Ref<Shelf>& slot : area->myShelves) {
            // Checked again for every slot, so a group with three free slots enters the list once.
            const bool listed = std::any_of(availableShelveAreas.begin(), availableShelveAreas.end(),
                                            [&](const Ref<ShelfInteractionArea>& c) { return c.get() == area; });
            const Shelf* s = slot.get();
            const ShelfParent* group = s ? s->group() : nullptr;
            if (!listed && s && s->isEmpty && group && group->IsUnlocked()) availableShelveAreas.emplace_back(area);
        }
    }
}

void AssistantManager::AttachRandomShelf(Assistant* _assistant) {
    // Candidates removed from the scene read as none; they are dropped here.
    std::erase_if(availableShelveAreas, [](const Ref<ShelfInteractionArea>& a) { return !a; });
    if (availableShelveAreas.empty()) {
        Log::Error("Cannot set random shelf, because no shelf is available now!");
        return;
    }
    if (!_assistant) return;
    const int i = Engine::Current()->random().Range(0, static_cast<int>(availableShelveAreas.size()));
    _assistant->myTargetShelfArea = availableShelveAreas[static_cast<std::size_t>(i)].get();
    _assistant->SetState(AssistantState::Carrying);
    // The index must still fit the list the target was read from, so the erase comes last. Taking
    // the group out keeps the next draw from handing it out again.
    availableShelveAreas.erase(availableShelveAreas.begin() + i);
}

void AssistantManager::AttachRandomStackArea(Assistant* _assistant) {
    if (!_assistant) return;
    std::vector<StackArea*> piles = ListedInOrder<StackArea>();
    // A pile qualifies with at least one painting and no assistant on its way to it.
    std::erase_if(piles, [](const StackArea* p) { return p->count() < 1 || p->assistant; });
    if (piles.empty()) return;
    const int i = piles.size() > 1 ? Engine::Current()->random().Range(0, static_cast<int>(piles.size())) : 0;
    StackArea* pile = piles[static_cast<std::size_t>(i)];
    // Both directions are set together: the pile's link keeps other assistants away, and the
    // assistant's link is its goal. ReleasePile undoes both.
    pile->assistant = _assistant;
    _assistant->stackArea = pile;
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<AssistantManager, Behaviour>("AssistantManager");
    Fields<AssistantManager>().Field("assistantList", &AssistantManager::assistantList);
});

}  // namespace easel::game
