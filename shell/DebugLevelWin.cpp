/*
 * Checks each frame for a debug win request and forwards it to UIManager, doing nothing while
 * there is no UIManager.
 */
#include "shell/DebugLevelWin.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "shell/UIManager.h"

namespace easel::game {

static TypeRegistrar reg([] { TypeRegistry::Register<DebugLevelWin, Behaviour>("DebugLevelWin"); });

void DebugLevelWin::Update() {
    UIManager* ui = UIManager::instance.get();
    if (!ui) return;
    // keyEnabled is tested first, so the key is not read while it is off.
    const bool asked = (keyEnabled && Engine::Current()->input().GetKeyDown(kKey)) || (winOnStart && ui->started());
    if (asked) ui->StartLevelComplete(kPanelWait);
}

}  // namespace easel::game
