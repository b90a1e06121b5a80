#include "platform/core/TweenManager.h"
namespace easel {
void TweenManager::Step(float) {}
void TweenManager::Clear() {}
}  // namespace easel
