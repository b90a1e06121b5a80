#include "frontend/CanvasBake.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace easel {

void BakedPixel::Face(Vec3 out[4]) const {
    const float z = box > 0.5f ? -0.5f : 0.0f;
    const Vec3 corners[4] = {{-0.5f, -0.5f, z}, {0.5f, -0.5f, z}, {0.5f, 0.5f, z}, {-0.5f, 0.5f, z}};
    for (int i = 0; i < 4; ++i) out[i] = position + rotation * (corners[i] * scale);
}

std::size_t BakedPixelHash::operator()(const BakedPixel& p) const {
    const float v[15] = {p.position.x, p.position.y, p.position.z, p.rotation.w, p.rotation.x,
                         p.rotation.y, p.rotation.z, p.scale.x,    p.scale.y,    p.scale.z,
                         p.color.r,    p.color.g,    p.color.b,    p.color.a,    p.box};
    std::uint64_t h = 1469598103934665603ull;
    for (float f : v) {
        f += 0.0f;  // -0 and +0 compare equal, so they must hash alike
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    }
    return static_cast<std::size_t>(h ^ (h >> 29));
}

bool AsBakedPixel(const MeshRenderer& r, BakedPixel& pixel, BakeLook& look) {
    if (r.castShadows()) return false;
    if (r.mesh() != PrimitiveMesh::Quad && r.mesh() != PrimitiveMesh::Box) return false;
    const Transform& t = r.transform();
    if (!t.parent()) return false;
    const Material& m = r.MaterialFor(0);
    if (m.color.a < 0.999f) return false;
    for (std::size_t i = 1; i < r.materials().size(); ++i)
        if (!(r.materials()[i] == m)) return false;
    const Quat& q = t.localRotation();
    const Vec3 z = q * Vec3(0, 0, 1);
    if (z.z < 0.9999f) return false;  // turned out of the canvas's plane, or facing away
    const Vec3& s = t.localScale();
    const bool box = r.mesh() == PrimitiveMesh::Box;
    if (box && !(std::abs(s.z) <= 0.25f * std::min(std::abs(s.x), std::abs(s.y)))) return false;
    if (s.x == 0 || s.y == 0) return false;
    pixel.position = t.localPosition();
    pixel.rotation = q;
    pixel.scale = s;
    pixel.color = m.color;
    pixel.box = box ? 1.0f : 0.0f;
    look.unlit = m.unlit;
    look.emission = m.emission;
    look.receiveShadows = r.receiveShadows();
    return true;
}

CanvasBake::Id CanvasBake::Add(const BakedPixel& p, std::uint32_t owner) {
    Id id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<Id>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[id];
    e.pixel = p;
    e.owner = owner;
    e.state = State::New;
    e.removed = false;
    added_.push_back(id);
    ++size_;
    return id;
}

void CanvasBake::Remove(Id id) {
    Entry& e = entries_[id];
    if (e.removed || e.state == State::Free) return;
    e.removed = true;
    removed_.push_back(id);
    --size_;
}

void CanvasBake::BakedOwners(std::vector<std::uint32_t>& out) const {
    for (const Entry& e : entries_)
        if (e.state == State::Baked && !e.removed) out.push_back(e.owner);
}

void CanvasBake::SetBaking(bool on, std::vector<std::uint32_t>* outOfTexture) {
    if (on == baking_) return;
    baking_ = on;
    if (outOfTexture) BakedOwners(*outOfTexture);
    // Whether off or starting again, the texture starts empty and every pixel is new to it.
    for (Entry& e : entries_)
        if (e.state == State::Live || e.state == State::Baked) e.state = State::New;
    live_.clear();
    added_.clear();
    for (Id id = 0; id < entries_.size(); ++id)
        if (entries_[id].state == State::New && !entries_[id].removed) added_.push_back(id);
    order_.clear();
    appendFrom_ = 0;
    invalid_ = false;
    min_ = max_ = Vec2(0);
    nearZ_ = backZ_ = 0;
}

bool CanvasBake::Fits(const BakedPixel& p) const {
    Vec3 face[4];
    p.Face(face);
    for (const Vec3& c : face)
        if (c.x < min_.x || c.y < min_.y || c.x > max_.x || c.y > max_.y || c.z < nearZ_ || c.z > backZ_) return false;
    return true;
}

void CanvasBake::FitExtent() {
    if (order_.empty()) {
        min_ = max_ = Vec2(0);
        nearZ_ = backZ_ = 0;
        return;
    }
    Vec2 lo(1e30f), hi(-1e30f);
    float nearest = 1e30f, back = -1e30f;
    for (const BakedPixel& p : order_) {
        Vec3 face[4];
        p.Face(face);
        for (const Vec3& c : face) {
            lo = glm::min(lo, Vec2(c));
            hi = glm::max(hi, Vec2(c));
            nearest = std::min(nearest, c.z);
            back = std::max(back, c.z);
        }
    }
    const Vec2 size = hi - lo;
    const Vec2 margin = glm::max(size * 0.125f, Vec2(std::max(size.x, size.y) * 0.02f));
    min_ = lo - margin;
    max_ = hi + margin;
    // Room in front for layers laid on later (each new colour lies a little nearer).
    nearZ_ = nearest - std::max(4.0f * (back - nearest), 0.05f * std::max(size.x, size.y));
    backZ_ = back;
}

CanvasBake::Update CanvasBake::End(std::vector<std::uint32_t>* intoTexture) {
    if (!baking_) {
        for (Id id : added_)
            if (!entries_[id].removed) entries_[id].state = State::Live;
        for (Id id : removed_) {
            entries_[id] = Entry{};
            free_.push_back(id);
        }
        added_.clear();
        removed_.clear();
        return Update::None;
    }
    // Pixels that join the texture now: those drawn as geometry at the last End and still
    // here, and new ones like gone ones that were.
    settled_.clear();
    for (Id id : live_)
        if (!entries_[id].removed) settled_.push_back(id);
    live_.clear();
    // What went, by value, for new pixels alike: a baked one taken over stays in the texture.
    if (!added_.empty())
        for (Id id : removed_) {
            const Entry& e = entries_[id];
            if (e.state == State::Baked) ++pool_[e.pixel].baked;
            else if (e.state == State::Live) ++pool_[e.pixel].live;
        }
    for (Id id : added_) {
        Entry& e = entries_[id];
        if (e.removed) continue;  // came and went since the last End
        if (!pool_.empty())
            if (auto it = pool_.find(e.pixel); it != pool_.end()) {
                if (it->second.baked > 0) {
                    --it->second.baked;
                    e.state = State::Baked;
                    if (intoTexture) intoTexture->push_back(e.owner);
                    continue;
                }
                if (it->second.live > 0) {
                    --it->second.live;
                    settled_.push_back(id);
                    continue;
                }
            }
        e.state = State::Live;
        live_.push_back(id);
    }
    // A baked pixel gone and not taken over leaves the texture: it is drawn again without it.
    lost_.clear();
    if (!added_.empty()) {
        for (const auto& [p, n] : pool_)
            for (int k = 0; k < n.baked; ++k) lost_.push_back(p);
    } else {
        for (Id id : removed_)
            if (entries_[id].state == State::Baked) lost_.push_back(entries_[id].pixel);
    }
    for (Id id : removed_) {
        entries_[id] = Entry{};
        free_.push_back(id);
    }
    removed_.clear();
    added_.clear();
    if (!pool_.empty()) pool_.clear();  // clearing costs its buckets even when empty

    // Drawn in the order of their owners, as one frame's offers in the caller's order were.
    std::sort(settled_.begin(), settled_.end(), [&](Id a, Id b) { return entries_[a].owner < entries_[b].owner; });
    for (Id id : settled_) {
        entries_[id].state = State::Baked;
        if (intoTexture) intoTexture->push_back(entries_[id].owner);
    }
    Update update;
    if (lost_.empty() && !invalid_) {
        if (settled_.empty()) return Update::None;
        bool fits = true;
        appendFrom_ = order_.size();
        for (Id id : settled_) {
            fits = fits && Fits(entries_[id].pixel);
            order_.push_back(entries_[id].pixel);
        }
        update = fits ? Update::Append : Update::Rebuild;
    } else {
        // Keep the baked pixels that stay, in the order they were drawn (of alike ones, the
        // last drawn go), then the newly still ones.
        std::unordered_map<BakedPixel, int, BakedPixelHash> gone;
        for (const BakedPixel& p : lost_) ++gone[p];
        std::vector<BakedPixel> order;
        order.reserve(order_.size() + settled_.size());
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            if (!gone.empty())
                if (auto g = gone.find(*it); g != gone.end() && g->second > 0) {
                    --g->second;
                    continue;
                }
            order.push_back(*it);
        }
        std::reverse(order.begin(), order.end());
        for (Id id : settled_) order.push_back(entries_[id].pixel);
        order_.swap(order);
        invalid_ = false;
        update = Update::Rebuild;
    }
    if (update == Update::Rebuild) {
        appendFrom_ = 0;
        FitExtent();
    }
    return update;
}

}  // namespace easel
