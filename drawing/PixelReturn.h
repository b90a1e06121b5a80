#pragma once
// Taking the pixels off a drawn painting and back into the painter's pool: each pixel is
// detached, gets back its resting scale and look from its PixelRefScale (a brush pixel its
// material colour, a spray pixel its sprite in white) and is returned, last laid first.
namespace easel {
class GameObject;
}

namespace easel::game {

class StackBox;

// One pixel; it is also taken out of the painting's pixel list.
void ReturnPixelToPool(StackBox& painting, GameObject& pixel);
// Every pixel of the painting, from the last to the first; the rainbow list is emptied.
void ReturnAllPixels(StackBox& painting);

}  // namespace easel::game
