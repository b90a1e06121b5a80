/*
 * Hands a painting's pixels back to one shared pool. ReturnAllPixels drains the list from its end
 * through ReturnPixelToPool, which restores the pixel, drops it from the list and only then
 * returns it to the pool that PixelPool finds or makes.
 */
#include "products/PixelReturn.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/ObjectPool.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "products/StackBox.h"
#include "shell/PixelRefScale.h"

namespace easel::game {

// The static reference is tested on each call, so a pool that has gone is searched for again or
// made anew. An Engine must be current when there is no pool yet.
ObjectPool& PixelPool() {
    static Ref<ObjectPool> pool;
    if (!pool) {
        Engine& engine = *Engine::Current();
        pool = engine.persistentScene().FindObjectOfType<ObjectPool>(true);
        if (!pool) {
            GameObject* holder = CreateGameObject("PixelPool");
            engine.DontDestroyOnLoad(*holder);
            pool = holder->AddComponent<ObjectPool>();
        }
    }
    return *pool;
}

void ReturnPixelToPool(StackBox& painting, GameObject& pixel) {
    pixel.transform().SetParent(nullptr, true);
    if (auto* ref = pixel.GetComponent<PixelRefScale>()) {
        pixel.transform().SetLocalScale(ref->pixelscale);
        // A pixel without children carries its own mesh renderer; otherwise the sprite is looked
        // for on child 0.
        if (pixel.transform().childCount() == 0) {
            if (auto* r = pixel.GetComponent<MeshRenderer>()) r->SetColor(ref->originalmat.color);
        } else if (auto* sprite = pixel.transform().GetChild(0)->gameObject().GetComponent<SpriteRenderer>()) {
            sprite->sprite.clear();
            sprite->sprite = ref->originalSprite;
            sprite->color = Color{1, 1, 1, 1};
        }
    }
    auto& list = painting.pixelGOList;
    // Pixels go back last laid first, so the pixel is nearly always the last entry.
    if (!list.empty() && list.back().get() == &pixel) list.pop_back();
    else list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<GameObject>& g) { return g.get() == &pixel; }),
               list.end());
    PixelPool().Return(pixel);
}

void ReturnAllPixels(StackBox& painting) {
    while (!painting.pixelGOList.empty()) {
        // Held in a local Ref because the call below removes this entry from the list.
        Ref<GameObject> last = painting.pixelGOList.back();
        // An entry whose pixel no longer exists is dropped, so each pass shortens the list and the
        // loop ends.
        if (!last) {
            painting.pixelGOList.pop_back();
            continue;
        }
        ReturnPixelToPool(painting, *last);
    }
    painting.rainbowPixelList.clear();
}

}  // namespace easel::game
