/*
 * Gathers what changed while scenes played and turns it into one closing line. A scene load
 * records the names of the locked areas, the unload compares them with those still locked and adds
 * the difference to the bought list, and the per-frame hook adds won levels. Both lists build up
 * across scenes, and the description first settles the scene still playing.
 */
#include "app/RunSummary.h"

#include <algorithm>

#include "platform/clients/Services.h"
#include "services/PreferenceKeys.h"
#include "shell/UIManager.h"
#include "unlocks/LockedArea.h"

namespace easel {
namespace {

std::vector<std::string> LockedAreas(Scene& scene) {
    std::vector<game::LockedArea*> areas;
    scene.FindObjectsOfType(areas, true);
    std::vector<std::string> names;
    for (game::LockedArea* a : areas)
        if (!a->IsUnlocked()) names.push_back(a->gameObject().name);
    return names;
}

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void RunSummary::OnSceneLoaded(Scene& scene) {
    lockedAtLoad_ = LockedAreas(scene);
    winCounted_ = false;
}

void RunSummary::OnSceneUnloading(Scene& scene) { CountBought(scene); }

// A name missing from the new list counts as bought: with A, B and C locked before and only B
// locked now, A and C are added. The baseline then moves to the new list, so a second count adds
// nothing twice.
void RunSummary::CountBought(Scene& scene) {
    const std::vector<std::string> stillLocked = LockedAreas(scene);
    for (const std::string& name : lockedAtLoad_)
        if (std::find(stillLocked.begin(), stillLocked.end(), name) == stillLocked.end()) bought_.push_back(name);
    lockedAtLoad_ = stillLocked;
}

void RunSummary::PostUpdate(float) {
    game::UIManager* ui = game::UIManager::instance.get();
    if (!ui || winCounted_ || ui->levelState != game::LevelState::Win) return;
    // Without this flag, each further frame in the Win state would add the level again; the next
    // scene load clears it.
    winCounted_ = true;
    // The win has already stored the next level.
    won_.push_back(Services::preferences().GetInt(game::prefkeys::kLevel) - 1);
}

std::string RunSummary::Describe(Scene& active, int level, std::optional<int> wallet) {
    CountBought(active);
    std::string out = level >= 1 ? "level " + std::to_string(level) : "no level yet";
    if (wallet) out += ", wallet " + std::to_string(*wallet) + (*wallet == 1 ? " coin" : " coins");
    if (bought_.empty()) {
        out += "; nothing bought";
    } else {
        out += "; bought " + Plural(bought_.size(), "area", "areas") + ":";
        for (std::size_t i = 0; i < bought_.size(); ++i) out += (i ? ", " : " ") + bought_[i];
    }
    if (won_.empty()) {
        out += "; no level won";
    } else {
        out += won_.size() == 1 ? "; won level" : "; won levels";
        for (std::size_t i = 0; i < won_.size(); ++i) out += (i ? ", " : " ") + std::to_string(won_[i]);
    }
    return out;
}

}  // namespace easel
