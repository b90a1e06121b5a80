/*
 * Steers agents over a NavMesh by wrapping a dtCrowd. Add puts an agent on the mesh and returns
 * its slot, RequestMove records a target, and Update does the path finding and movement; the
 * reading methods look straight at the agent's state after that. Methods that take a slot check it
 * through Live first, so a bad or removed slot gives a neutral answer. If the crowd could not be
 * set up, crowd_ stays null and the same checks turn the calls into no-ops. The NavMesh must
 * outlive the crowd and must not be rebuilt under it, because a rebuild frees the Detour mesh.
 */
#include "platform/navigation/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>

#include "platform/navigation/NavMesh.h"

namespace easel {

namespace {

// Clamps the sizes and speeds so that Detour gets no zero radius or negative limit. The two ranges
// grow with the radius: 0.35 gives a neighbour range of 4.2 and a path optimisation range of 10.5.
dtCrowdAgentParams ToDetour(const NavCrowdAgentParams& p) {
    dtCrowdAgentParams d{};
    d.radius = std::max(0.01f, p.radius);
    d.height = std::max(0.01f, p.height);
    d.maxAcceleration = std::max(0.0f, p.maxAcceleration);
    d.maxSpeed = std::max(0.0f, p.maxSpeed);
    d.collisionQueryRange = d.radius * 12;
    d.pathOptimizationRange = d.radius * 30;
    d.separationWeight = p.avoidOthers ? 2.0f : 0.0f;
    // DT_CROWD_SEPARATION doubles as the mark of an agent that avoids others: Update tests it and
    // switches only the obstacle avoidance bit.
    d.updateFlags = p.avoidOthers ? (DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                                     DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO)
                                  : 0;
    // Both zeros are indices: the avoidance set-up and the query filter that the constructor fills
    // in at 0.
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
}

// Checks the range before the agent is fetched, then the active flag, because the pool keeps
// entries for removed agents. A slot is used again after Remove, so an old number can pass this
// test and mean a newer agent.
const dtCrowdAgent* Live(dtCrowd* c, int slot) {
    if (!c || slot < 0 || slot >= c->getAgentCount()) return nullptr;
    const dtCrowdAgent* a = c->getAgent(slot);
    return a && a->active ? a : nullptr;
}

}  // namespace

NavCrowd::NavCrowd(NavMesh& mesh, int maxAgents, float maxRadius) : mesh_(mesh) {
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !mesh.detour() || !crowd_->init(std::max(1, maxAgents), std::max(0.1f, maxRadius), mesh.detour())) {
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return;
    }
    // Matches the flag that the baked polygons carry, so crowd searches accept the same polygons
    // as NavMesh's own.
    crowd_->getEditableFilter(0)->setIncludeFlags(kNavWalkable);
    crowd_->getEditableFilter(0)->setExcludeFlags(0);
    // One avoidance set-up of good quality (30 velocity samples an agent): a shop has tens of
    // agents, not thousands.
    dtObstacleAvoidanceParams av{};
    av.velBias = 0.5f;
    av.weightDesVel = 2.0f;
    av.weightCurVel = 0.75f;
    av.weightSide = 0.75f;
    av.weightToi = 2.5f;
    av.horizTime = 2.5f;
    av.gridSize = 33;
    // Seven directions on two rings plus the centre make 15 samples, repeated at two depths: 30.
    av.adaptiveDivs = 7;
    av.adaptiveRings = 2;
    av.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(0, &av);
}

NavCrowd::~NavCrowd() { dtFreeCrowd(crowd_); }

// The size of the pool, free slots included, not the number of agents walking.
int NavCrowd::capacity() const { return crowd_ ? crowd_->getAgentCount() : 0; }

int NavCrowd::Add(const Vec3& position, const NavCrowdAgentParams& params) {
    if (!crowd_) return -1;
    Vec3 onMesh;
    // Checked before adding, because addAgent would still hand out a slot for a point off the
    // mesh, with an agent that cannot walk.
    if (!mesh_.SamplePosition(position, {2, 4, 2}, onMesh)) return -1;
    const dtCrowdAgentParams d = ToDetour(params);
    return crowd_->addAgent(&onMesh.x, &d);
}

void NavCrowd::Remove(int slot) {
    if (Live(crowd_, slot)) crowd_->removeAgent(slot);
}

void NavCrowd::SetParams(int slot, const NavCrowdAgentParams& params) {
    if (!Live(crowd_, slot)) return;
    const dtCrowdAgentParams d = ToDetour(params);
    crowd_->updateAgentParameters(slot, &d);
}

// Snaps the target to the mesh within a box of half size 2, 4, 2. The request is only recorded
// here and the path is searched during later Updates, so PathState reads Pending at first.
// `projected` is written on success alone.
bool NavCrowd::RequestMove(int slot, const Vec3& target, Vec3* projected) {
    if (!Live(crowd_, slot)) return false;
    const float ext[3] = {2, 4, 2};
    dtPolyRef ref = 0;
    float p[3];
    if (dtStatusFailed(crowd_->getNavMeshQuery()->findNearestPoly(&target.x, ext, crowd_->getFilter(0), &ref, p)) ||
        !ref)
        return false;
    if (!crowd_->requestMoveTarget(slot, ref, p)) return false;
    if (projected) *projected = Vec3(p[0], p[1], p[2]);
    return true;
}

void NavCrowd::ResetMove(int slot) {
    if (Live(crowd_, slot)) crowd_->resetMoveTarget(slot);
}

// Does the mesh search before touching the agent, so a failure leaves it where it was.
bool NavCrowd::Teleport(int slot, const Vec3& position) {
    const dtCrowdAgent* a = Live(crowd_, slot);
    if (!a) return false;
    const float ext[3] = {2, 4, 2};
    dtPolyRef ref = 0;
    float p[3];
    if (dtStatusFailed(crowd_->getNavMeshQuery()->findNearestPoly(&position.x, ext, crowd_->getFilter(0), &ref, p)) ||
        !ref)
        return false;
    dtCrowdAgent* e = crowd_->getEditableAgent(slot);
    dtVcopy(e->npos, p);
    // The corridor must start at the polygon under the agent. Left as it was, it would still
    // describe a path from the old place.
    e->corridor.reset(ref, p);
    e->boundary.reset();
    e->partial = false;
    e->topologyOptTime = 0;
    e->targetReplanTime = 0;
    // The neighbours belong to the old place. Zero also makes the next Update leave avoidance off
    // for this agent until new ones are gathered.
    e->nneis = 0;
    dtVset(e->dvel, 0, 0, 0);
    dtVset(e->nvel, 0, 0, 0);
    dtVset(e->vel, 0, 0, 0);
    e->state = DT_CROWDAGENT_STATE_WALKING;
    // Keep steering to the old target from the new place.
    if (a->targetState == DT_CROWDAGENT_TARGET_VALID || a->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
        a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
        a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
        // The corridor reset threw the path away, so the target is requested again and the path
        // state goes back to Pending.
        const dtPolyRef tref = a->targetRef;
        float tpos[3];
        dtVcopy(tpos, a->targetPos);
        crowd_->requestMoveTarget(slot, tref, tpos);
    }
    return true;
}

// The next Update accelerates from this value towards the velocity it wants, within
// maxAcceleration.
void NavCrowd::SetVelocity(int slot, const Vec3& v) {
    if (!Live(crowd_, slot)) return;
    dtCrowdAgent* e = crowd_->getEditableAgent(slot);
    dtVset(e->vel, v.x, v.y, v.z);
}

// Unlike Teleport, leaves the corridor and the target alone, so it does not suit an agent that is
// following a path.
void NavCrowd::Place(int slot, const Vec3& position) {
    if (!Live(crowd_, slot)) return;
    dtCrowdAgent* e = crowd_->getEditableAgent(slot);
    dtVset(e->npos, position.x, position.y, position.z);
    dtVset(e->vel, 0, 0, 0);
}

void NavCrowd::Update(float dt) {
    if (!crowd_ || dt <= 0) return;
    // Avoidance samples velocities against the neighbours and the walls near an agent; one that
    // stands, or had nobody near at the last update, just follows its path (the mesh keeps it
    // off the walls). The neighbours are those of the last update: within 12 radii, so one
    // frame late is still far away.
    for (int i = 0; i < crowd_->getAgentCount(); ++i) {
        dtCrowdAgent* a = crowd_->getEditableAgent(i);
        if (!a || !a->active || !(a->params.updateFlags & DT_CROWD_SEPARATION)) continue;
        // An agent still waiting for its path counts as walking, since it may already move along a
        // first piece of it.
        const bool walking = a->targetState == DT_CROWDAGENT_TARGET_VALID || a->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                             a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                             a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
        const bool avoid = walking && a->nneis > 0;
        // Set or cleared on each update because the flag stays in the agent's parameters;
        // SetParams also turns it back on for agents that avoid others.
        if (avoid) a->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        else a->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    }
    crowd_->update(dt, nullptr);
}

// A dead slot gives the origin, which looks the same as an agent standing there.
Vec3 NavCrowd::Position(int slot) const {
    const dtCrowdAgent* a = Live(crowd_, slot);
    return a ? Vec3(a->npos[0], a->npos[1], a->npos[2]) : Vec3(0);
}

Vec3 NavCrowd::Velocity(int slot) const {
    const dtCrowdAgent* a = Live(crowd_, slot);
    return a ? Vec3(a->vel[0], a->vel[1], a->vel[2]) : Vec3(0);
}

NavPathState NavCrowd::PathState(int slot) const {
    const dtCrowdAgent* a = Live(crowd_, slot);
    if (!a) return NavPathState::None;
    switch (a->targetState) {
        case DT_CROWDAGENT_TARGET_VALID: return NavPathState::Valid;
        case DT_CROWDAGENT_TARGET_FAILED: return NavPathState::Failed;
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH: return NavPathState::Pending;
        default: return NavPathState::None;
    }
}

bool NavCrowd::IsPartial(int slot) const {
    const dtCrowdAgent* a = Live(crowd_, slot);
    return a && a->partial;
}

// Reads the end of the corridor rather than the requested point; the two differ for a partial
// path. `out` is untouched on false.
bool NavCrowd::PathEnd(int slot, Vec3& out) const {
    const dtCrowdAgent* a = Live(crowd_, slot);
    if (!a || a->targetState != DT_CROWDAGENT_TARGET_VALID) return false;
    const float* t = a->corridor.getTarget();
    out = Vec3(t[0], t[1], t[2]);
    return true;
}

// Pulls the corridor into straight corners and adds up the pieces. Corners (0,0,0), (3,0,0) and
// (3,0,4) give 3 + 4 = 7, and the closing piece adds 0 when the last corner is already the path's
// end.
float NavCrowd::RemainingPathLength(int slot) const {
    const dtCrowdAgent* a = Live(crowd_, slot);
    if (!a || a->targetState != DT_CROWDAGENT_TARGET_VALID || a->corridor.getPathCount() == 0) return -1;
    constexpr int kMax = 64;
    float pts[kMax * 3];
    int n = 0;
    const dtNavMeshQuery* q = crowd_->getNavMeshQuery();
    if (dtStatusFailed(q->findStraightPath(
            a->npos, a->corridor.getTarget(), a->corridor.getPath(), a->corridor.getPathCount(), pts, nullptr,
            nullptr, &n, kMax)) ||
        n == 0)
        return dtVdist(a->npos, a->corridor.getTarget());
    float len = 0;
    for (int i = 1; i < n; ++i) len += dtVdist(&pts[3 * (i - 1)], &pts[3 * i]);
    // A path longer than kMax corners ends early: finish it in a straight line.
    len += dtVdist(&pts[3 * (n - 1)], a->corridor.getTarget());
    return len;
}

// Draws the few upcoming corners that the crowd keeps per agent, so the line can stop short of the
// path's end. The lift of 0.05 keeps it from sinking into the floor.
void NavCrowd::AppendPathLines(int slot, DebugLines& out, const Color& color) const {
    const dtCrowdAgent* a = Live(crowd_, slot);
    if (!a || a->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    Vec3 prev(a->npos[0], a->npos[1] + 0.05f, a->npos[2]);
    for (int i = 0; i < a->ncorners; ++i) {
        const Vec3 c(a->cornerVerts[3 * i], a->cornerVerts[3 * i + 1] + 0.05f, a->cornerVerts[3 * i + 2]);
        out.Add(prev, c, color);
        prev = c;
    }
}

}  // namespace easel
