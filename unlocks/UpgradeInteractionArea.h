#pragma once
// The upgrade stand's interaction area (child of the stand): stepping on opens the canvas;
// stepping off leaves it open (its close button closes it).
#include "player/I_Interactive.h"

namespace easel::game {

class Upgrade;

class UpgradeInteractionArea : public I_Interactive {
public:
    Ref<Upgrade> upgrade;  // the Upgrade on the parent object, found before the first frame

    void Start() override;
    void OnInteractionEnter() override;
    void OnInteractionStay() override {}
    void OnInteractionExit() override;
};

}  // namespace easel::game
