#pragma once
// Placeholder: the tween library is being written (see Tween.h once it exists).
namespace easel {
class TweenManager {
public:
    void Step(float dt);
    void Clear();
};
}  // namespace easel
