#pragma once
// The heaviest frame the shop is built for, made in code: a floor, 12,040 drawing pixels (one
// quad mesh renderer each), 40 characters of primitives with a price label over each head,
// and a full interface (12 buttons with shadows, icons and price texts, 6 texts, 6 filled
// bars), seen by a camera over the floor under a sun. Nothing in it moves. Shown by
// `easel --sample=full-shop` and drawn by the render benchmark; `--sample=empty` is the same
// camera and light alone.
namespace easel {

class Scene;

void BuildEmptyShopScene(Scene& scene);  // camera and light only
void BuildFullShopScene(Scene& scene);

inline constexpr int kFullShopPixels = 12040;
inline constexpr int kFullShopCharacters = 40;

}  // namespace easel
