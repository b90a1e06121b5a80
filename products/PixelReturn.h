#pragma once
// Taking the pixels off a drawn painting and back into the pixel pool: each pixel is detached,
// gets back its resting scale and look from its PixelRefScale (a brush pixel its material
// colour, a spray pixel its sprite in white) and is returned, last laid first. The painter
// (drawing/) takes its pixels from the same pool; the painting and whoever ends up holding it
// (the VIP who bought it, the erase button) give them back through here.
namespace easel {
class GameObject;
class ObjectPool;
}  // namespace easel

namespace easel::game {

class StackBox;

// The pool of ink pixels: the persistent scene's ObjectPool, made there on first use (pooled
// pixels outlive the level that laid them).
ObjectPool& PixelPool();

// One pixel; it is also taken out of the painting's pixel list.
void ReturnPixelToPool(StackBox& painting, GameObject& pixel);
// Every pixel of the painting, from the last to the first; the rainbow list is emptied.
void ReturnAllPixels(StackBox& painting);

}  // namespace easel::game
