#include "platform/ui/InterfaceLayout.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace easel {
namespace {

// The child's frame inside a parent frame.
LayoutFrame ChildFrame(const LayoutFrame& parent, const GameObject& child) {
    LayoutFrame f = parent;
    const UIRect* r = child.GetComponent<UIRect>();
    if (!r) return f;  // fills its parent, same units
    const Vec2 pMin = parent.rectMin, pSize = parent.rectMax - parent.rectMin;
    const Vec2 aMin = pMin + pSize * r->anchorMin;
    const Vec2 aMax = pMin + pSize * r->anchorMax;
    const Vec2 size = (aMax - aMin) + r->sizeDelta;
    const Vec2 pivotPos = aMin + (aMax - aMin) * r->pivot + r->anchoredPosition;
    f.rectMin = pivotPos - size * r->pivot;
    f.rectMax = f.rectMin + size;
    const Vec3 s = child.transform().localScale();
    const Vec2 k{s.x, s.y};
    if (k != Vec2(1)) {
        // Scale about the pivot: pixel = parent.Map(q + k (p - q)).
        f.offset = parent.Map(pivotPos) - parent.scale * k * pivotPos;
        f.scale = parent.scale * k;
    }
    return f;
}

LayoutFrame RootFrame(const Canvas& c, Vec2 screen) {
    LayoutFrame f;
    const float s = c.ScaleFactor(screen);
    f.scale = Vec2(s);
    f.rectMin = Vec2(0);
    f.rectMax = screen / s;
    return f;
}

void Collect(const GameObject& g, const LayoutFrame& frame, int depth, std::vector<UIElementLayout>& out) {
    ScreenRect r = frame.screenRect();
    // Negative scales mirror; keep min below max for drawing and hit tests.
    if (r.min.x > r.max.x) std::swap(r.min.x, r.max.x);
    if (r.min.y > r.max.y) std::swap(r.min.y, r.max.y);
    out.push_back({const_cast<GameObject*>(&g), r, glm::abs(frame.scale), depth});
    for (Transform* child : g.transform().children()) {
        const GameObject& cg = child->gameObject();
        if (!cg.activeInHierarchy()) continue;
        Collect(cg, ChildFrame(frame, cg), depth + 1, out);
    }
}

// Sibling indices from the scene's roots down to `g`: comparing two gives the scene order.
std::vector<int> HierarchyPath(const GameObject& g) {
    std::vector<int> path;
    for (const Transform* t = &g.transform(); t; t = t->parent()) path.push_back(t->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

// Scene order of canvases: the active scene's first, then the persistent scene's, each as a
// walk of its hierarchy meets them.
bool InSceneOrder(const Canvas& a, const Canvas& b) {
    const Scene* sa = a.gameObject().scene();
    const Scene* sb = b.gameObject().scene();
    if (sa != sb) return ComesBefore(a, b);
    return HierarchyPath(a.gameObject()) < HierarchyPath(b.gameObject());
}

}  // namespace

std::vector<CanvasLayout> BuildInterfaceLayout(Engine& engine, Vec2 screen) {
    std::vector<Canvas*> roots;
    for (Canvas* c : engine.Listed<Canvas>())
        if (Canvas::RootOf(c->gameObject()) == c) roots.push_back(c);
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return InSceneOrder(*a, *b);
    });
    std::vector<CanvasLayout> out;
    for (Canvas* c : roots) {
        CanvasLayout cl;
        cl.canvas = c;
        LayoutFrame root = RootFrame(*c, screen);
        Collect(c->gameObject(), root, 0, cl.elements);
        out.push_back(std::move(cl));
    }
    return out;
}

LayoutFrame ComputeLayoutFrame(const GameObject& object, Vec2 screen) {
    std::vector<const GameObject*> chain;
    const Canvas* root = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        chain.push_back(&t->gameObject());
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    }
    if (!root) {
        LayoutFrame f;
        if (const UIRect* r = object.GetComponent<UIRect>()) f.rectMax = r->sizeDelta;
        return f;
    }
    // chain runs from the object up to the root; start at the root canvas.
    std::size_t rootIndex = 0;
    for (std::size_t i = 0; i < chain.size(); ++i)
        if (chain[i] == &root->gameObject()) rootIndex = i;
    LayoutFrame f = RootFrame(*root, screen);
    for (std::size_t i = rootIndex; i-- > 0;) f = ChildFrame(f, *chain[i]);
    return f;
}

}  // namespace easel
