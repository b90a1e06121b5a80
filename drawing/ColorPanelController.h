#pragma once
// Chooses which colour panel the draw canvas offers (black; black and red; black, red and
// blue; ...). The index of the panel on show is kept in the preferences store under
// "ColorListNumber", so it survives restarts; the guide moves it on as it gives colours.
// Indices outside the authored panels are ignored (with a warning) rather than read.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace easel::game {

class ColorPanelController : public Behaviour {
public:
    std::vector<Ref<GameObject>> colorPanels;  // authored

    void Start() override;
    // Hides panel n - 1 and shows panel n, n being "ColorListNumber".
    void StartColorControll();
    // Stores n + 1, hides panel n and shows panel n + 1.
    void ColorPanelChange();

private:
    void Show(int index, bool on);
};

}  // namespace easel::game
