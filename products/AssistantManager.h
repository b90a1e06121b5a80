#pragma once
// Hands out piles and shelf groups to the hired assistants, so that no two serve the same pile
// or are sent to the same group at once, and restores the hired assistants of earlier visits
// (OpenassistantNumber). The upgrade stand hires through it (AssistantRoster).
//
// The candidate shelf groups are collected by a scan in scene order that stops at the first
// group an assistant is already sent to; candidates leave the list only when assigned, so a
// group added with a free slot stays a candidate after it fills up.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "products/ShelfInteractionArea.h"
#include "unlocks/UpgradeTargets.h"

namespace easel::game {

class Assistant;
class ShelfInteractionArea;

class AssistantManager : public Behaviour, public AssistantRoster {
public:
    static inline Ref<AssistantManager> Instance;

    std::vector<Ref<Assistant>> assistantList;        // every assistant, by number; authored
    std::vector<Ref<Assistant>> ActiveAssistantList;  // the hired ones
    std::vector<Ref<ShelfInteractionArea>> availableShelveAreas;

    void Awake() override;
    void Start() override;

    void TryAssistantShelveTarget(Assistant* _assistant);
    void UpdateAvailableShelveAreas();
    void AttachRandomShelf(Assistant* _assistant);
    void AttachRandomStackArea(Assistant* _assistant);

    int assistantCount() const override { return static_cast<int>(assistantList.size()); }
    void HireAssistant(int n) override;
    void SpeedUpAssistants() override;
};

}  // namespace easel::game
