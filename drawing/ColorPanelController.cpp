/*
 * Turns one stored index into the colour panel that is active. StartColorControll brings the
 * display in line with the store, ColorPanelChange moves both on by one, and the two share Show,
 * which checks the index.
 */
#include "drawing/ColorPanelController.h"

#include <string>

#include "platform/clients/Services.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/data/Preferences.h"
#include "shell/PreferenceKeys.h"

namespace easel::game {

static TypeRegistrar reg([] {
    TypeRegistry::Register<ColorPanelController, Behaviour>("ColorPanelController");
    Fields<ColorPanelController>().Field("colorPanels", &ColorPanelController::colorPanels);
    TypeRegistry::Operation<ColorPanelController>("StartColorControll", &ColorPanelController::StartColorControll);
    TypeRegistry::Operation<ColorPanelController>("ColorPanelChange", &ColorPanelController::ColorPanelChange);
});

void ColorPanelController::Start() {
    Preferences& prefs = Services::preferences();
    // Written only when the key is missing, so progress from an earlier run is kept.
    if (!prefs.HasKey(prefkeys::kColorListNumber)) prefs.SetInt(prefkeys::kColorListNumber, 0);
}

void ColorPanelController::Show(int index, bool on) {
    if (index < 0 || index >= static_cast<int>(colorPanels.size())) {
        Log::Warning("ColorPanelController: no colour panel " + std::to_string(index));
        return;
    }
    if (colorPanels[static_cast<std::size_t>(index)]) colorPanels[static_cast<std::size_t>(index)]->SetActive(on);
}

void ColorPanelController::StartColorControll() {
    const int n = Services::preferences().GetInt(prefkeys::kColorListNumber);
    // At n = 0 there is no earlier panel, and asking for index -1 would only log a warning.
    if (n >= 1) Show(n - 1, false);
    Show(n, true);
}

void ColorPanelController::ColorPanelChange() {
    const int n = Services::preferences().GetInt(prefkeys::kColorListNumber);
    // Checked before the store is written: with three panels and n = 2, 3 >= 3 returns, so 2 stays
    // stored and its panel stays on show.
    if (n + 1 >= static_cast<int>(colorPanels.size())) {
        Log::Warning("ColorPanelController: no colour panel after " + std::to_string(n));
        return;
    }
    Services::preferences().SetInt(prefkeys::kColorListNumber, n + 1);
    Show(n, false);
    Show(n + 1, true);
}

}  // namespace easel::game
