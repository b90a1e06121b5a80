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

void CanvasBake::Begin() {
    offered_ = 0;
    diverged_ = false;
    settled_.clear();
}

bool CanvasBake::Offer(const BakedPixel& p) {
    const std::size_t i = offered_++;
    if (!diverged_) {
        if (i < seen_.size() && seen_[i].pixel == p) {
            Seen& s = seen_[i];
            // Unchanged since the last frame, when it was drawn as geometry: it joins the
            // texture now.
            if (s.state == State::Live) s.state = State::Settled, settled_.push_back(p);
            return true;
        }
        diverged_ = true;
        poolBaked_.clear();
        poolLive_.clear();
        for (std::size_t j = i; j < seen_.size(); ++j) ++(seen_[j].state == State::Live ? poolLive_ : poolBaked_)[seen_[j].pixel];
        seen_.resize(i);
    }
    State state = State::Live;
    if (auto it = poolBaked_.find(p); it != poolBaked_.end() && it->second > 0) {
        --it->second;
        state = State::Baked;
    } else if (auto l = poolLive_.find(p); l != poolLive_.end() && l->second > 0) {
        --l->second;
        state = State::Settled;
        settled_.push_back(p);
    }
    seen_.push_back({p, state});
    return state != State::Live;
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

CanvasBake::Update CanvasBake::End() {
    offeredLast_ = offered_;
    // A baked pixel that was not offered again went, moved or changed colour.
    bool lost = false;
    if (!diverged_) {
        for (std::size_t j = offered_; j < seen_.size(); ++j) lost = lost || seen_[j].state != State::Live;
        seen_.resize(offered_);
    } else {
        for (const auto& [_, n] : poolBaked_) lost = lost || n > 0;
        poolBaked_.clear();
        poolLive_.clear();
    }
    Update update;
    if (!lost && !invalid_) {
        if (settled_.empty()) return Update::None;
        const bool fits = std::all_of(settled_.begin(), settled_.end(), [&](const BakedPixel& p) { return Fits(p); });
        appendFrom_ = order_.size();
        order_.insert(order_.end(), settled_.begin(), settled_.end());
        update = fits ? Update::Append : Update::Rebuild;
    } else {
        // Keep the baked pixels offered again, in the order they were drawn, then the newly
        // still ones.
        std::unordered_map<BakedPixel, int, BakedPixelHash> kept;
        for (const Seen& s : seen_)
            if (s.state == State::Baked) ++kept[s.pixel];
        std::vector<BakedPixel> order;
        order.reserve(seen_.size());
        for (const BakedPixel& p : order_)
            if (auto it = kept.find(p); it != kept.end() && it->second > 0) --it->second, order.push_back(p);
        order.insert(order.end(), settled_.begin(), settled_.end());
        order_.swap(order);
        invalid_ = false;
        update = Update::Rebuild;
    }
    for (Seen& s : seen_)
        if (s.state == State::Settled) s.state = State::Baked;
    if (update == Update::Rebuild) {
        appendFrom_ = 0;
        FitExtent();
    }
    return update;
}

}  // namespace easel
