/*
 * Keeps mesh instances in batches from frame to frame and writes the world overlay afresh in each
 * one. Gather first brings the records up to date, then lets the canvases take or give back
 * pixels, then redoes the bounds, and last collects the overlay quads. A part holds its batch and
 * slot while the slot holds its record and part, so both ends must change together.
 * FitShadowVolume reads the caster and receiver bounds, so it belongs after Gather.
 */
#include "frontend/RenderGather.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/BakedCanvases.h"
#include "frontend/CanvasBake.h"
#include "frontend/FontAtlas.h"
#include "frontend/IconAtlas.h"
#include "platform/core/Engine.h"
#include "platform/render/Icons.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"

namespace easel {

RenderGather::RenderGather(const IconAtlas& icons, const FontAtlas& font) : icons_(icons), font_(font) {
    // Each primitive's box is kept as centre and half size, so that a record's world bounds come
    // from its matrix alone, without walking vertices.
    for (int k = 0; k < static_cast<int>(PrimitiveMesh::Count); ++k) {
        const MeshData& data = GetPrimitiveMesh(static_cast<PrimitiveMesh>(k));
        meshCentre_[static_cast<std::size_t>(k)] = (data.boundsMin + data.boundsMax) * 0.5f;
        meshHalf_[static_cast<std::size_t>(k)] = (data.boundsMax - data.boundsMin) * 0.5f;
    }
}

void RenderGather::Gather(Engine& engine, const FrameView& f,
                          const std::function<void(std::vector<DebugLineVertex>&)>& debugLines, RenderStats& stats) {
    blocksRedone_ = 0;
    // The records come first: the canvases answer with record indices, which must match the list
    // as it is now. When neither step reports a change, the bounds and the change count stand as
    // they were.
    const bool changed = UpdateMeshes(engine, f);
    const bool flipped = canvases && ResolveCanvases();
    if (changed || flipped) {
        UpdateMeshBounds();
        ++meshChanges_;
    }
    world.v.clear();
    worldItems.clear();
    for (SpriteRenderer* sp : engine.Listed<SpriteRenderer>()) GatherSprite(*sp, f, stats);
    for (ParticleEffect* fx : engine.Listed<ParticleEffect>()) GatherParticles(*fx, f, stats);
    for (WorldText* t : engine.Listed<WorldText>()) GatherWorldText(*t, f, stats);
    for (LineRenderer* l : engine.Listed<LineRenderer>()) GatherLine(*l, f, stats);
    if (debugLines) GatherDebugLines(debugLines, f);
}

bool RenderGather::UpdateMeshes(Engine& engine, const FrameView& f) {
    meshesRedone_ = 0;
    const ViewKey key{f.viewProj, f.camPos, f.camFwd, f.focalPixels, f.shadows};
    // Without haveView_ a first view equal to the default key would pass for unchanged.
    const bool viewChanged = !haveView_ || !(key == view_);
    view_ = key;
    haveView_ = true;
    BakedCanvases* const attach = canvases && canvases->enabled ? canvases : nullptr;
    const bool attachChanged = attach != attached_;
    // The old canvases are left before the new ones are joined, since joining overwrites each
    // record's member. The old object must still exist here, as its members are removed from it.
    if (attachChanged) {
        if (attached_) AttachCanvases(nullptr);
        if (attach) AttachCanvases(attach);
    }
    const ListView<MeshRenderer> list = engine.Listed<MeshRenderer>();
    // A list's version is unique to it and its state: the same one means no renderer joined,
    // left or changed since.
    if (!viewChanged && !attachChanged && list.version() == listVersion_) return false;
    const bool listChanged = list.version() != listVersion_;
    listVersion_ = list.version();
    // Depth, detail and visibility all follow the view, so no block's bounds and no batch's
    // nearest depth can be kept.
    if (viewChanged) {
        for (BoundsBlock& b : bounds_) b.stale = true;
        allNearestStale_ = true;
    }
    // Here just the canvases were switched: AttachCanvases has already moved the records, but the
    // batches may differ, hence true.
    if (!listChanged && !viewChanged) return true;
    const auto n = static_cast<std::uint32_t>(list.size());
    const std::vector<std::uint64_t>& stamps = list.stamps();
    // Records past the list's end belong to renderers that left (or moved down into the place
    // of one that left: they are made again there).
    for (auto i = static_cast<std::uint32_t>(records_.size()); i-- > n;) {
        if (recordStamps_[i]) ++meshesRedone_;
        ClearRecord(i);
    }
    // Cutting the list comes after the clearing above, because a record dropped with its parts
    // still in a batch would leave slots whose owner no longer exists.
    ResizeRecords(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        // A place added by the resize has stamp 0, which stands for no record, so it is made here.
        if (recordStamps_[i] != stamps[i]) {
            RedoRecord(i, *list[i], f);
            recordStamps_[i] = stamps[i];
            ++meshesRedone_;
        } else if (viewChanged) {
            // The renderer itself did not change, so its kept box is judged against the new view
            // without reading its transform.
            ViewRecord(i, f);
        }
    }
    return true;
}

void RenderGather::ResizeRecords(std::uint32_t n) {
    records_.resize(n);
    recordStamps_.resize(n, 0);
    // Rounded up, so a partly filled last block counts: 300 records need (300 + 255) / 256 = 2
    // blocks. New blocks start stale.
    bounds_.resize((n + kBoundsBlock - 1) / kBoundsBlock);
}

void RenderGather::AttachCanvases(BakedCanvases* to) {
    BakedCanvases* const from = attached_;
    attached_ = to;
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
        MeshRecord& rec = records_[i];
        if (!rec.bakeable) continue;
        if (to) {
            // The record's canvas is only a key here: a stale record is made again below.
            rec.member = to->Add(rec.canvas, rec.look, rec.pixel, i);
            continue;
        }
        from->Remove(rec.member);
        rec.member = {};
        // A baked record has no parts in the batches, so it must join them again. The flag is
        // cleared first, because JoinBatches adds nothing for a baked record.
        if (rec.baked) {
            rec.baked = false;
            JoinBatches(i);
        }
    }
}

bool RenderGather::ResolveCanvases() {
    flipped_.clear();
    canvases->Resolve(flipped_);
    bool any = false;
    for (std::uint32_t i : flipped_) {
        MeshRecord& rec = records_[i];
        // The state is asked for rather than toggled, so a record that is listed without a real
        // change is passed over.
        const bool baked = attached_ && attached_->Baked(rec.member);
        if (baked == rec.baked) continue;
        any = true;
        if (baked) {
            LeaveBatches(i);
            rec.baked = true;
        } else {
            rec.baked = false;
            JoinBatches(i);
        }
    }
    return any;
}

void RenderGather::See(MeshRecord& rec, const FrameView& f) {
    // Depth runs along the view direction, not straight to the camera, and is negative behind it.
    // The floor of 0.3 below keeps the pixels per unit finite for objects at or behind the camera.
    rec.depth = glm::dot(rec.centre - f.camPos, f.camFwd);
    // Rounded shapes seen small are drawn with fewer vertices (by their size in pixels of the
    // scene target, see DetailFor).
    rec.detail = rec.rounded
                     ? static_cast<int>(DetailFor(rec.mesh, rec.half, rec.axes, f.focalPixels / std::max(rec.depth, 0.3f)))
                     : 0;
    rec.seen = f.Sees(rec.centre, rec.half);
}

// Fills a record from its renderer but touches neither batches nor canvas membership. The old
// parts are thrown away here, so they must have left their batches before the call.
void RenderGather::MakeRecord(std::uint32_t index, MeshRenderer& r, const FrameView& f) {
    MeshRecord& rec = records_[index];
    const Mat4& model = r.transform().localToWorldMatrix();
    rec.mesh = r.mesh();
    const auto mesh = static_cast<std::size_t>(rec.mesh);
    // World bounds from the mesh's box: centre moved, half size through the matrix's axes.
    rec.centre = Vec3(model * Vec4(meshCentre_[mesh], 1));
    const Vec3 h = meshHalf_[mesh];
    // Taking absolute values gives the axis-aligned box around the turned one: half sizes of 1, 1,
    // 1 turned 45 degrees about y become about 1.41, 1, 1.41.
    rec.half = glm::abs(Vec3(model[0])) * h.x + glm::abs(Vec3(model[1])) * h.y + glm::abs(Vec3(model[2])) * h.z;
    rec.axes = {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))};
    rec.rounded = rec.mesh == PrimitiveMesh::Sphere || rec.mesh == PrimitiveMesh::Capsule ||
                  rec.mesh == PrimitiveMesh::RoundedBox || rec.mesh == PrimitiveMesh::Cylinder ||
                  rec.mesh == PrimitiveMesh::Cone;
    // Eyes and buttons cast no shadow worth a map texel.
    rec.casts = r.castShadows() && std::max(rec.half.x, std::max(rec.half.y, rec.half.z)) >= 0.04f;
    // Floors and walls hide little and are hidden by much: drawn after the other opaque
    // objects, so that the depth test skips their covered pixels.
    const bool backdrop = glm::length(rec.half) > 4.0f;
    // Needs the centre, half size, axes and roundness set above.
    See(rec, f);
    rec.parts.clear();
    const int subs = SubmeshCount(rec.mesh);
    for (int s = 0; s < subs; ++s) {
        const Material& mat = r.MaterialFor(s);
        // An invisible submesh gets no part, so a part's index can differ from its submesh number.
        // That is why the part stores the submesh, while slot owners store the part index.
        if (mat.color.a <= 0.001f) continue;
        MeshPart part;
        std::memcpy(part.inst.model, glm::value_ptr(model), sizeof part.inst.model);
        part.inst.color[0] = mat.color.r;
        part.inst.color[1] = mat.color.g;
        part.inst.color[2] = mat.color.b;
        part.inst.color[3] = mat.color.a;
        part.inst.params[0] = mat.unlit ? 1.0f : 0.0f;
        part.inst.params[1] = mat.emission;
        part.inst.params[2] = r.receiveShadows() ? 1.0f : 0.0f;
        part.inst.params[3] = 0;
        part.submesh = s;
        part.transparent = mat.color.a < 0.999f;
        // Transparency goes before size: a 10 by 10 floor has a half diagonal of about 7.1 and is
        // a backdrop, but the same floor at alpha 0.5 goes with the transparent parts.
        part.bucket = part.transparent ? kTransparent : (backdrop ? kBackdrop : kOpaque);
        part.receives = r.receiveShadows() && !mat.unlit;
        rec.parts.push_back(part);
    }
    rec.baked = false;
    rec.bakeable = AsBakedPixel(r, rec.pixel, rec.look);
    rec.canvas = rec.bakeable ? r.transform().parent() : nullptr;
}

void RenderGather::RedoRecord(std::uint32_t index, MeshRenderer& r, const FrameView& f) {
    // Must come before MakeRecord, which clears the parts that know which slots to free.
    LeaveBatches(index);
    MeshRecord& rec = records_[index];
    // Copied because MakeRecord overwrites these fields, and the old values decide below whether
    // the pixel may keep its place in the canvas.
    const BakedCanvases::Member member = rec.member;
    const bool wasBaked = rec.baked;
    const Transform* canvas = rec.canvas;
    const BakedPixel pixel = rec.pixel;
    const BakeLook look = rec.look;
    rec.member = {};
    MakeRecord(index, r, f);
    if (member) {
        // The same pixel on the same canvas (its canvas moved, or it was set as it was): it
        // stays as it is in the bake.
        if (rec.bakeable && rec.canvas == canvas && rec.look == look && rec.pixel == pixel) {
            rec.member = member;
            rec.baked = wasBaked;
        } else {
            attached_->Remove(member);
        }
    }
    // Reached without a member by a record new to the canvases and by one whose canvas, look or
    // pixel changed, so a changed pixel is removed and added anew.
    if (!rec.member && rec.bakeable && attached_) rec.member = attached_->Add(rec.canvas, rec.look, rec.pixel, index);
    // If the record is still baked, this marks its bounds stale and adds nothing to the batches.
    JoinBatches(index);
}

void RenderGather::JoinBatches(std::uint32_t index) {
    // Done before the early return, since going into the texture changes the block's bounds as
    // well: baked records are left out of them.
    StaleBounds(index);
    MeshRecord& rec = records_[index];
    if (rec.baked) return;
    // Shadows are drawn with the fewest vertices, the map's texels being coarser than that.
    const int shadowDetail = rec.rounded ? 3 : 0;
    for (std::uint32_t p = 0; p < rec.parts.size(); ++p) {
        MeshPart& part = rec.parts[p];
        if (!rec.casts || part.transparent) continue;
        // The key's bucket is opaque for backdrops too, so that all casters of one mesh and
        // submesh share a batch whatever bucket they are seen in.
        part.shadow = &batches[{kOpaque, static_cast<int>(rec.mesh), shadowDetail, part.submesh}];
        part.shadowSlot = Join(part.shadow->shadowCasters, index, p, part.inst, rec.depth);
    }
    // The casters were joined whether or not the record is seen, since an object outside the view
    // can throw its shadow into it. JoinView tests visibility itself.
    JoinView(index);
}

void RenderGather::LeaveBatches(std::uint32_t index) {
    StaleBounds(index);
    LeaveView(index);
    // Parts in no batch have null pointers and are skipped, so this may be called for baked or
    // unseen records, and twice in a row.
    for (MeshPart& part : records_[index].parts)
        if (part.shadow) {
            Leave(part.shadow->shadowCasters, part.shadowSlot, true);
            part.shadow = nullptr;
        }
}

void RenderGather::ClearRecord(std::uint32_t index) {
    if (index >= records_.size()) return;
    LeaveBatches(index);
    MeshRecord& rec = records_[index];
    // A member implies attached canvases, because detaching them empties the member of each record
    // that had one.
    if (rec.member) attached_->Remove(rec.member);
    rec.member = {};
    rec.parts.clear();
    rec.baked = rec.bakeable = false;
    rec.canvas = nullptr;
    recordStamps_[index] = 0;
}

void RenderGather::ViewRecord(std::uint32_t index, const FrameView& f) {
    MeshRecord& rec = records_[index];
    // With no visible part there is no slot to move and nothing to add to the bounds, so the old
    // depth and visibility may stay.
    if (rec.parts.empty()) return;
    const bool wasSeen = rec.seen;
    const int wasDetail = rec.detail;
    See(rec, f);
    if (rec.seen != wasSeen || rec.detail != wasDetail) {
        // Into the batch of its new detail, or out of view.
        LeaveView(index);
        JoinView(index);
        return;
    }
    // Same batch, same slot: the depth is overwritten in place. The instance data is unchanged, so
    // the slot is not marked dirty.
    for (MeshPart& part : rec.parts)
        if (part.view) part.view->instances.depth[part.viewSlot] = rec.depth;
}

void RenderGather::JoinView(std::uint32_t index) {
    MeshRecord& rec = records_[index];
    if (!rec.seen || rec.baked) return;
    for (std::uint32_t p = 0; p < rec.parts.size(); ++p) {
        MeshPart& part = rec.parts[p];
        // Detail is part of the key, so a rounded mesh that changes its size on screen may move to
        // another batch. The batch is made on first use.
        Batch& b = batches[{part.bucket, static_cast<int>(rec.mesh), rec.detail, part.submesh}];
        part.view = &b;
        part.viewSlot = Join(b.instances, index, p, part.inst, rec.depth);
        // Joining can only bring the nearest depth closer, so a minimum is enough; leaving may
        // need the search in UpdateMeshBounds.
        b.nearest = std::min(b.nearest, rec.depth);
    }
}

void RenderGather::LeaveView(std::uint32_t index) {
    for (MeshPart& part : records_[index].parts)
        if (part.view) {
            Batch& b = *part.view;
            // The nearest may have gone: found again once the frame's changes are done.
            if (b.instances.depth[part.viewSlot] <= b.nearest) b.nearestStale = true;
            Leave(b.instances, part.viewSlot, false);
            part.view = nullptr;
        }
}

std::uint32_t RenderGather::Join(SlotList& list, std::uint32_t record, std::uint32_t part, const Instance& inst,
                                 float depth) {
    const auto slot = static_cast<std::uint32_t>(list.items.size());
    list.items.push_back(inst);
    list.depth.push_back(depth);
    list.owners.push_back({record, part});
    list.MarkDirty(slot);
    return slot;
}

// Fills the gap with the last entry to keep the list dense. With slots 0 to 4, freeing slot 1
// moves entry 4 there, tells that entry's part its slot is now 1 and leaves four entries. Freeing
// the last slot moves nothing and marks nothing dirty. The order of the entries is not kept.
void RenderGather::Leave(SlotList& list, std::uint32_t slot, bool shadow) {
    const std::size_t last = list.items.size() - 1;
    if (slot != last) {
        list.items[slot] = list.items[last];
        list.depth[slot] = list.depth[last];
        list.owners[slot] = list.owners[last];
        MeshPart& moved = records_[list.owners[slot].record].parts[list.owners[slot].part];
        (shadow ? moved.shadowSlot : moved.viewSlot) = slot;
        list.MarkDirty(slot);
    }
    list.items.pop_back();
    list.depth.pop_back();
    list.owners.pop_back();
}

void RenderGather::UpdateMeshBounds() {
    for (auto& [_, b] : batches) {
        if (!allNearestStale_ && !b.nearestStale) continue;
        // An empty batch keeps this value, which is farther than any real depth.
        b.nearest = 1e30f;
        for (float d : b.instances.depth) b.nearest = std::min(b.nearest, d);
        b.nearestStale = false;
    }
    allNearestStale_ = false;
    // The totals are joined again from all blocks, because a box can grow by adding but cannot
    // shrink when one of its members goes.
    casterBounds = receiverBounds = Bounds{};
    const auto n = static_cast<std::uint32_t>(records_.size());
    for (std::uint32_t k = 0; k < bounds_.size(); ++k) {
        BoundsBlock& block = bounds_[k];
        if (block.stale) {
            block.casters = block.receivers = Bounds{};
            // The last block may be partly filled: of 300 records, block 1 covers 256 to 299.
            for (std::uint32_t i = k * kBoundsBlock; i < std::min(n, (k + 1) * kBoundsBlock); ++i) {
                const MeshRecord& rec = records_[i];
                if (rec.baked) continue;  // its canvas's quad stands for it
                const bool casts = rec.casts && view_.shadows;
                // A caster out of view still counts, as its shadow may be seen. With shadows off,
                // the seen records alone matter.
                if (!rec.seen && !casts) continue;
                for (const MeshPart& part : rec.parts) {
                    if (casts && !part.transparent) block.casters.Add(rec.centre, rec.half);
                    if (part.receives) block.receivers.Add(rec.centre, rec.half);
                }
            }
            block.stale = false;
            ++blocksRedone_;
        }
        casterBounds.Add(block.casters);
        receiverBounds.Add(block.receivers);
    }
}

void RenderGather::AddWorldItem(const FrameView& f, const Vec3& at, int order, std::size_t before) {
    // The caller notes the vertex count before it appends, so the item covers exactly what was
    // added since. If nothing was, no item is made.
    const auto count = static_cast<std::uint32_t>(world.v.size() - before);
    if (!count) return;
    worldItems.push_back({glm::dot(at - f.camPos, f.camFwd), order, static_cast<std::uint32_t>(before), count});
}

void RenderGather::GatherSprite(SpriteRenderer& s, const FrameView& f, RenderStats& stats) {
    if (s.color.a <= 0.001f) return;
    const std::size_t before = world.v.size();
    // A name that is no icon gives a plain quad in the sprite's colour.
    const int icon = icons::IndexOf(s.sprite);
    const Vec4 uv = icon >= 0 ? icons_.UvRect(icon) : Vec4(0, 0, 1, 1);
    const float mode = icon >= 0 ? kIcon : kPlain;
    const Transform& tr = s.transform();
    Vec3 a, b, cc, d;
    const Vec3 p = tr.position();
    if (s.faceCamera) {
        // A sprite facing the camera takes its position and size from the transform but ignores
        // its rotation.
        const Vec3 sc = tr.lossyScale();
        const Vec3 rx = f.camRight * (0.5f * sc.x), ry = f.camUp * (0.5f * sc.y);
        a = p - rx - ry, b = p + rx - ry, cc = p + rx + ry, d = p - rx + ry;
    } else {
        // Seen from -z, where the object's +x is the viewer's right.
        const Mat4& mm = tr.localToWorldMatrix();
        a = Vec3(mm * Vec4(-0.5f, -0.5f, 0, 1));
        b = Vec3(mm * Vec4(0.5f, -0.5f, 0, 1));
        cc = Vec3(mm * Vec4(0.5f, 0.5f, 0, 1));
        d = Vec3(mm * Vec4(-0.5f, 0.5f, 0, 1));
    }
    world.Quad(a, b, cc, d, uv, s.color, mode);
    AddWorldItem(f, p, s.sortingOrder, before);
    stats.overlayQuads += 1;
}

void RenderGather::GatherParticles(ParticleEffect& fx, const FrameView& f, RenderStats& stats) {
    const std::size_t before = world.v.size();
    fx.ForEachParticle([&](const Particle& pt) {
        Vec3 ax, ay;
        // Flat particles lie in the ground plane, the others face the camera.
        if (pt.flat) ax = {1, 0, 0}, ay = {0, 0, 1};
        else ax = f.camRight, ay = f.camUp;
        const float rad = glm::radians(pt.rotation);
        // Both axes turn together, so the quad stays square-cornered; stretch lengthens the first
        // alone. At 90 degrees the quad's right side points along ay and its top along -ax.
        const Vec3 rx = (ax * std::cos(rad) + ay * std::sin(rad)) * (0.5f * pt.size * pt.stretch);
        const Vec3 ry = (-ax * std::sin(rad) + ay * std::cos(rad)) * (0.5f * pt.size);
        const Vec3 q = pt.position;
        const Vec4 uv = pt.icon >= 0 ? icons_.UvRect(pt.icon) : Vec4(0, 0, 1, 1);
        world.Quad(q - rx - ry, q + rx - ry, q + rx + ry, q - rx + ry, uv, pt.color, pt.icon >= 0 ? kIcon : kPlain);
        stats.overlayQuads += 1;
    });
    // An effect is one item, sorted by its transform's position, so its particles are not sorted
    // against each other or against other items.
    AddWorldItem(f, fx.transform().position(), 1, before);
}

// A label that grows to stay legible is moved along its lines to lie whole on the screen.
void RenderGather::KeepWholeOnScreen(const WorldText& wt, const FrameView& f, Vec3 ax, float size, Vec3& p) const {
    float width = 0;
    for (std::string_view rest(wt.text);;) {
        const auto nl = rest.find('\n');
        width = std::max(width, font_.LineWidth(rest.substr(0, nl)));
        if (nl == std::string_view::npos) break;
        rest = rest.substr(nl + 1);
    }
    width *= size;
    if (width <= 0) return;
    const int h = HorizontalOf(wt.alignment);
    // The line's two ends from the anchor: a centred text 4 wide runs from -2 to 2.
    const float lo = h < 0 ? 0.0f : (h == 0 ? -0.5f * width : -width), hi = lo + width;
    const Vec4 a = f.viewProj * Vec4(p + ax * lo, 1), b = f.viewProj * Vec4(p + ax * hi, 1);
    // An end at or behind the camera has no usable screen position, so the label stays where it
    // is.
    if (a.w <= 1e-6f || b.w <= 1e-6f) return;
    const float xa = a.x / a.w, xb = b.x / b.w;
    if (std::abs(xb - xa) < 1e-6f) return;
    const float shift = InwardShift(xa, xb, 0.01f);
    // Turns a screen shift back into a length along the line: a text 4 wide that spans 0.5 on
    // screen and must shift by 0.1 moves 0.8. This is exact when both ends are equally deep.
    p += ax * (shift * width / (xb - xa));
}

void RenderGather::GatherWorldText(WorldText& wt, const FrameView& f, RenderStats& stats) {
    if (wt.text.empty()) return;
    const Transform& tr = wt.transform();
    Vec3 ax, ay;
    if (wt.faceCamera) {
        ax = f.camRight;
        ay = f.camUp;
    } else {
        ax = tr.right();  // read from -z
        ay = tr.up();
    }
    const float size = wt.DrawnSize(f.viewProj, f.aspect, ay);
    Vec3 p = tr.position();
    if (wt.minScreenHeight > 0 && font_.loaded()) KeepWholeOnScreen(wt, f, ax, size, p);
    const std::size_t before = world.v.size();
    const float ow = std::clamp(wt.outlineWidth, 0.0f, 0.4f);
    // In atlas pixels, at most 5: with a baked size of 64, a width of 0.1 gives 3.2, while 0.2
    // would give 6.4 and is cut to 5. The font then turns pixels into its distance units.
    const float outlinePx = std::min(ow * font_.bakedPixelSize() * 0.5f, 5.0f);
    AppendTextQuads(world, font_, glyphs_, wt.text, p, ax * size, ay * size, wt.alignment, wt.color, wt.outlineColor,
                    outlinePx * font_.distancePerPixel());
    // Six vertices make a quad, so 42 new vertices count as 7.
    stats.overlayQuads += static_cast<int>((world.v.size() - before) / 6);
    AddWorldItem(f, p, 2, before);
}

void RenderGather::GatherLine(LineRenderer& lr, const FrameView& f, RenderStats& stats) {
    // One point has no direction, and the fractions below divide by the point count less one.
    if (lr.positionCount() < 2) return;
    const std::vector<Vec3> pts = lr.WorldPositions();
    const std::size_t before = world.v.size();
    const float scale = lr.useWorldSpace ? 1.0f : std::abs(lr.transform().lossyScale().x);
    const std::size_t n = pts.size();
    // The sideways direction at a point, square to the line and to the sight line, so the ribbon
    // faces the camera. Inner points use both neighbours, so two segments that meet share the same
    // edge there and leave no gap. A line pointing straight at the camera falls back to the
    // camera's up.
    auto side = [&](std::size_t i) {
        Vec3 dir = i + 1 < n ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
        if (i > 0 && i + 1 < n) dir = pts[i + 1] - pts[i - 1];
        if (glm::length(dir) < 1e-7f) dir = f.camRight;
        const Vec3 toCam = glm::normalize(f.camPos - pts[i]);
        Vec3 sd = glm::cross(glm::normalize(dir), toCam);
        if (glm::length(sd) < 1e-6f) sd = f.camUp;
        return glm::normalize(sd);
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float t0 = static_cast<float>(i) / static_cast<float>(n - 1);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        // Half the width, as the ribbon goes out to both sides: from 0.2 to 0.1 over three points,
        // the middle one is 0.15 wide and gets 0.075.
        const float w0 = glm::mix(lr.startWidth, lr.endWidth, t0) * lr.widthMultiplier * scale * 0.5f;
        const float w1 = glm::mix(lr.startWidth, lr.endWidth, t1) * lr.widthMultiplier * scale * 0.5f;
        const Color c0 = lr.colorGradient.Evaluate(t0), c1 = lr.colorGradient.Evaluate(t1);
        const Vec3 s0 = side(i) * w0, s1 = side(i + 1) * w1;
        Vec3 p0 = pts[i], p1 = pts[i + 1];
        if (glm::length(p1 - p0) < 1e-6f) {  // a dot: a short square across it
            // The tiny offset keeps normalize from dividing by zero when the cross product
            // vanishes.
            p0 -= glm::normalize(glm::cross(s0, f.camFwd) + Vec3(1e-6f)) * w0;
            p1 += glm::normalize(glm::cross(s0, f.camFwd) + Vec3(1e-6f)) * w0;
        }
        // Written as two triangles by hand because Quad takes a single colour, and here the two
        // ends differ.
        world.Vertex(p0 - s0, {0, 0}, c0, Vec4(0), {}, kPlain);
        world.Vertex(p1 - s1, {0, 0}, c1, Vec4(0), {}, kPlain);
        world.Vertex(p1 + s1, {0, 0}, c1, Vec4(0), {}, kPlain);
        world.Vertex(p0 - s0, {0, 0}, c0, Vec4(0), {}, kPlain);
        world.Vertex(p1 + s1, {0, 0}, c1, Vec4(0), {}, kPlain);
        world.Vertex(p0 + s0, {0, 0}, c0, Vec4(0), {}, kPlain);
        stats.overlayQuads += 1;
    }
    // The whole line is sorted by the mean of its points.
    Vec3 mid(0);
    for (const Vec3& q : pts) mid += q;
    AddWorldItem(f, mid / static_cast<float>(n), 0, before);
}

void RenderGather::GatherDebugLines(const std::function<void(std::vector<DebugLineVertex>&)>& source,
                                    const FrameView& f) {
    std::vector<DebugLineVertex> lines;
    source(lines);
    const std::size_t before = world.v.size();
    // Vertices come in pairs, one pair a line; an odd one at the end is ignored. The first vertex
    // gives the colour.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const Vec3 a = lines[i].position, b = lines[i + 1].position;
        // Grows with distance so that far lines stay visible: 10 units away it is 0.04 to each
        // side.
        const float w = 0.02f + 0.002f * glm::length(f.camPos - a);
        Vec3 sd = glm::cross(b - a, f.camFwd);
        sd = glm::length(sd) > 1e-6f ? glm::normalize(sd) * w : f.camUp * w;
        world.Quad(a - sd, b - sd, b + sd, a + sd, Vec4(0, 0, 1, 1), lines[i].color, kPlain);
    }
    // All debug lines are one item, with a depth that puts it last in the far-to-near order, over
    // the rest of the overlay.
    if (world.v.size() > before)
        worldItems.push_back({-1e9f, 1000, static_cast<std::uint32_t>(before),
                              static_cast<std::uint32_t>(world.v.size() - before)});
}

void RenderGather::FitShadowVolume(FrameView& f, int mapSize, const Bounds& moreReceivers) const {
    if (!f.shadows || casterBounds.empty()) {
        f.shadows = f.shadows && !casterBounds.empty();
        return;
    }
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // light uses z.
    const Vec3 up = std::abs(f.lightDir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 lightView = glm::lookAt(Vec3(0), f.lightDir, up);
    auto toLight = [&](Vec3 p) { return Vec3(lightView * Vec4(p, 1)); };

    // What the camera sees of the layer where shadows fall: the screen's corner rays cut by
    // the planes at the lowest receiver and the highest caster (as far as 80 m).
    Bounds scene = casterBounds;
    scene.Add(receiverBounds);
    scene.Add(moreReceivers);
    // Receivers more than 1 below the lowest caster do not lower the layer: with casters down to 0
    // and a floor at -5, yLow is -1.
    const float yLow = std::max(scene.min.y, casterBounds.min.y - 1.0f), yHigh = casterBounds.max.y;
    const Mat4 invViewProj = glm::inverse(f.viewProj);
    Bounds seen;
    for (Vec2 ndc : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
        const Vec4 far4 = invViewProj * Vec4(ndc, 1, 1);
        const Vec3 dir = glm::normalize(Vec3(far4) / far4.w - f.camPos);
        for (float y : {yLow, yHigh}) {
            float t = 80.0f;
            if (std::abs(dir.y) > 1e-4f) {
                // From a height of 5 with dir.y = -0.5, the plane at 0 is hit at (0 - 5) / -0.5 =
                // 10. Planes behind the camera or level with the ray leave the limit of 80.
                const float hit = (y - f.camPos.y) / dir.y;
                if (hit > 0) t = std::min(t, hit);
            }
            seen.Add(toLight(f.camPos + dir * t), Vec3(0));
        }
    }
    seen.Add(toLight(f.camPos), Vec3(0));
    // Only where there is something to cast or receive.
    Bounds sceneLight;
    // The three bits of i pick the corner: 5 is maximum x, minimum y, maximum z.
    for (int i = 0; i < 8; ++i)
        sceneLight.Add(toLight({i & 1 ? scene.max.x : scene.min.x, i & 2 ? scene.max.y : scene.min.y,
                                i & 4 ? scene.max.z : scene.min.z}),
                       Vec3(0));
    Vec2 lo = glm::max(Vec2(seen.min), Vec2(sceneLight.min)), hi = glm::min(Vec2(seen.max), Vec2(sceneLight.max));
    // What is seen and what can cast or receive do not overlap, so there is no area to map.
    if (hi.x <= lo.x || hi.y <= lo.y) {
        f.shadows = false;
        return;
    }
    // Whole-metre sizes and a volume snapped to whole texels: as the camera moves the map's
    // texels stay put on the ground, so edges do not crawl.
    const Vec2 extent = glm::ceil((hi - lo) + Vec2(1.0f));
    // A needed width of 7.3 becomes 9, and at 1024 texels each is about 0.0088. The added metre
    // leaves room for the shift of less than a texel made by the snapping.
    const Vec2 texel = extent / static_cast<float>(mapSize);
    lo = glm::floor((lo + hi - extent) * 0.5f / texel) * texel;
    hi = lo + extent;
    // Light space looks down -z: near is the highest z of the casters.
    Bounds casterLight;
    for (int i = 0; i < 8; ++i)
        casterLight.Add(toLight({i & 1 ? casterBounds.max.x : casterBounds.min.x,
                                 i & 2 ? casterBounds.max.y : casterBounds.min.y,
                                 i & 4 ? casterBounds.max.z : casterBounds.min.z}),
                        Vec3(0));
    // Depth is not cut to what the camera sees, as a caster between the light and the view must
    // stay in the map. The signs flip because ortho takes distances along -z: a highest z of -2
    // gives a near plane of 1, a lowest of -20 a far plane of 21.
    const float zNear = -(std::max(casterLight.max.z, sceneLight.max.z) + 1.0f);
    const float zFar = -(sceneLight.min.z - 1.0f);
    f.lightViewProj = glm::ortho(lo.x, hi.x, lo.y, hi.y, zNear, zFar) * lightView;
    f.shadowTexel = texel;
    f.shadowDepthRange = zFar - zNear;
}

}  // namespace easel
