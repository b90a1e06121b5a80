/*
 * Runs an artist from its walk to the painting place through a self-renewing painting cycle.
 * Update drives the walk until arrival clears artistMove; a turn then leads to BeginPainting, and
 * from there routines take over. DrawingCreate makes a painting and hands it to DrawingPosChange,
 * whose landing callback queues DrawRepeat, which starts DrawingCreate again or keeps polling
 * while the pile is full. The next cycle hangs on that landing, so a routine that returns early
 * ends the chain. The pile's count is the shared state that decides between painting and resting.
 */
#include "products/Artist.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TweenShortcuts.h"
#include "platform/data/Fields.h"
#include "platform/data/Instantiate.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/ParticleEffect.h"
#include "products/ArtistAnimationController.h"
#include "products/StackArea.h"
#include "shell/TutorialDataSO.h"
#include "tutorial/TutorialManager.h"

namespace easel::game {
namespace {
constexpr float kArriveDistance = 0.25f;  // world units, ground plane
constexpr float kSettleSeconds = 0.1f;    // standing at the place before turning
constexpr float kTurnSeconds = 0.5f;
constexpr float kLandingJumpPower = 2.0f;
constexpr float kLandingSeconds = 0.3f;
constexpr float kRestPollSeconds = 0.1f;
// Compared for equality, which fits a pile that grows here by one painting at a time.
constexpr int kFullPile = 2;
}  // namespace

Artist::InkSet Artist::ChooseInkSet(bool red, bool blue, int roll) {
    if (red && blue) return roll == 1 ? InkSet::Blue : InkSet::Red;
    if (red) return InkSet::Red;
    if (!blue) return InkSet::Black;
    return InkSet::Keep;
}

int Artist::NextTemplateIndex(int previous, int r, int n) {
    if (n <= 0) return -1;
    // With one template the move away from the previous index would leave the set.
    if (n == 1) return 0;
    // With n = 4, a repeated 3 becomes 2 and a repeated 1 becomes 2. rndmNumber starts at 0, so
    // the first painting from a set of two or more does not use index 0. An index left over from a
    // larger set is harmless, since r itself is in range.
    if (r == previous) r = (r == n - 1) ? r - 1 : r + 1;
    return r;
}

void Artist::Start() {
    myNavmeshAgent = gameObject().GetComponent<NavMeshAgent>();
    // Remembered because arrival sets the agent's speed to 0 and Walk needs the authored value to
    // restore it.
    if (myNavmeshAgent) myInitialSpeed = myNavmeshAgent->speed;
}

void Artist::ArtistActive() { artistMove = true; }

void Artist::SetState(ArtistInteractionState state) { artistInteractionState = state; }

ArtistAnimationController* Artist::controller() const { return gameObject().GetComponent<ArtistAnimationController>(); }

void Artist::Update() {
    if (artistMove) Walk();
}

void Artist::Walk() {
    NavMeshAgent* agent = myNavmeshAgent.get();
    // Without a place to go the walk stays pending and is tried again next frame.
    if (!artistPos) return;
    // 1. Both positions local: the artist and its place are authored side by side.
    const float distance = math::GroundDistance(transform().localPosition(), artistPos->transform().localPosition());
    // 2.
    if (artistInteractionState == ArtistInteractionState::NoInteraction && distance > kArriveDistance && agent)
        agent->SetDestination(artistPos->transform().position());
    // 3.
    if (agent && agent->speed != myInitialSpeed) agent->speed = myInitialSpeed;
    // Walking is assumed first; the arrival test below overrides both speeds in the same call, so
    // an artist inside the radius ends the frame at 0.
    currSpeed = 1;
    // 4.
    if (distance < kArriveDistance) {
        interactionStayTime += Time::deltaTime();
        if (agent) agent->speed = 0;
        currSpeed = 0;
        // The time must exceed 0.1 s: with frames of 0.03 s the fourth one, at 0.12 s, starts the
        // turn.
        if (interactionStayTime > kSettleSeconds) {
            interactionStayTime = 0;
            // Cleared before the turn begins, so Update stops calling Walk and cannot start a
            // second turn and a second painting chain.
            artistMove = false;
            Ref<Artist> self(this);
            // The target is zero local rotation, so forward means the parent's forward. The
            // callback goes through a reference because the artist may be removed during the turn.
            DoLocalRotate(transform(), Vec3(0), kTurnSeconds).OnComplete([self] {
                if (self) self->BeginPainting();
            });
        }
    }
}

void Artist::BeginPainting() {
    SetState(ArtistInteractionState::Paint);
    StartRoutine(DrawingCreate());
}

void Artist::ApplyInkSet(InkSet set) {
    // Keep leaves both the templates and the spray colour alone; if no set has been chosen yet,
    // ref_Drawing is still the authored list.
    if (set == InkSet::Keep) return;
    ref_Drawing = set == InkSet::Blue ? ref_Drawing_blue : set == InkSet::Red ? ref_Drawing_red : ref_Drawing_black;
    ArtistAnimationController* anim = controller();
    if (ParticleEffect* spray = anim ? anim->spray() : nullptr) {
        spray->startColor = set == InkSet::Blue  ? Color(0, 0, 1, 1)
                            : set == InkSet::Red ? Color(1, 0, 0, 1)
                                                 : Color(0, 0, 0, 1);
        spray->Play();
    }
}

Routine Artist::DrawingCreate() {
    // Counted before any early return, so a cycle that yields no painting is included.
    ++paintingsStarted_;
    // 1.
    if (!stackArea || stackArea->count() != kFullPile) {
        // Undoes the rest that DrawingPosChange began when the pile filled up.
        if (sleepParticle) sleepParticle->SetActive(false);
        SetState(ArtistInteractionState::Paint);
        const TutorialManager* guide = TutorialManager::Instance.get();
        const TutorialDataSO* flags = guide ? guide->tutorialDataSO.get() : nullptr;
        const bool red = flags && flags->red;
        const bool blue = flags && flags->blue;
        // The roll is drawn only when it decides, so the random sequence stays the same otherwise.
        const int roll = (red && blue) ? Engine::Current()->random().Range(0, 2) : 0;
        ApplyInkSet(ChooseInkSet(red, blue, roll));
    }
    // 2.
    co_await WaitSeconds{drawCreateRepeatTime * 0.5f};
    // 3.
    const int n = static_cast<int>(ref_Drawing.size());
    // Checked before the draw below, which needs a range of at least one index.
    if (n == 0) {
        Log::Warning("Artist " + gameObject().name + ": no painting templates to paint from");
        co_return;
    }
    const int r = NextTemplateIndex(rndmNumber, Engine::Current()->random().Range(0, n), n);
    rndmNumber = r;
    const TemplateRef& tpl = ref_Drawing[static_cast<std::size_t>(r)];
    if (!tpl || !drawingPos) co_return;
    // 4.
    const Vec3 tplAngles = tpl->transform().localEulerAngles();
    // Pitch and roll come from the template and yaw from the artist: a template at (90, 10, 0) and
    // an artist facing 180 give (90, 180, 0).
    const Quat rotation = math::EulerToQuat(Vec3(tplAngles.x, transform().eulerAngles().y, tplAngles.z));
    GameObject* painting = Instantiate(*tpl, drawingPos->transform().position(), rotation);
    if (!painting) co_return;
    // 5.
    StartRoutine(DrawingPosChange(Ref<GameObject>(painting)));
}

Routine Artist::DrawingPosChange(Ref<GameObject> _go) {
    // 1.
    co_await WaitSeconds{drawCreateRepeatTime * 0.5f};
    // The painting or the pile may have gone during the wait, so both are tested again.
    if (!_go || !stackArea) co_return;
    // 2. The painting belongs to the pile from here, while still in the air.
    stackArea->stackAreaObjs.push_back(_go);
    // The count already includes the painting about to jump, so the second one starts the rest as
    // it leaves the easel, 0.3 s before it lands.
    if (stackArea->count() == kFullPile) {
        SetState(ArtistInteractionState::NoInteraction);
        if (sleepParticle) sleepParticle->SetActive(true);
        ArtistAnimationController* anim = controller();
        if (ParticleEffect* spray = anim ? anim->spray() : nullptr) spray->Stop();
    }
    // 3.
    Transform& t = _go->transform();
    t.SetEulerAngles(Vec3(90, transform().eulerAngles().y, 0));
    // A pile without a stackPos receives the painting at its own position.
    const Vec3 landing = stackArea->stackPos ? stackArea->stackPos->transform().position() : stackArea->transform().position();
    // 4.
    Ref<Artist> self(this);
    DoJump(t, landing, kLandingJumpPower, 1, kLandingSeconds).OnComplete([self, _go] {
        Artist* artist = self.get();
        if (!artist) return;
        if (artist->stackArea) artist->stackArea->StackPosChange(1, _go.get());
        // Queued after every landing, even with room on the pile. With the default 8 s, one cycle
        // therefore lasts about 4 + 4 + 0.3 + 0.1 = 8.4 s.
        artist->Invoke("DrawRepeat", kRestPollSeconds);
    });
}

void Artist::DrawRepeat() {
    if (stackArea && stackArea->count() == kFullPile) {
        // Queues itself once and returns, so a single poll is pending at a time while the artist
        // rests.
        Invoke("DrawRepeat", kRestPollSeconds);
        return;
    }
    StartRoutine(DrawingCreate());
}

static TypeRegistrar reg([] {
    TypeRegistry::Register<Artist>("Artist");
    Fields<Artist>()
        .Field("stackArea", &Artist::stackArea)
        .Field("ref_Drawing", &Artist::ref_Drawing)
        .Field("ref_Drawing_black", &Artist::ref_Drawing_black)
        .Field("ref_Drawing_red", &Artist::ref_Drawing_red)
        .Field("ref_Drawing_blue", &Artist::ref_Drawing_blue)
        .Field("artistPos", &Artist::artistPos)
        .Field("drawingPos", &Artist::drawingPos)
        .Field("sleepParticle", &Artist::sleepParticle)
        .Field("drawCreateRepeatTime", &Artist::drawCreateRepeatTime);
    TypeRegistry::Operation<Artist>("ArtistActive", &Artist::ArtistActive);
    // The Invoke calls above use this name as a string, so a rename has to change them together.
    TypeRegistry::Operation<Artist>("DrawRepeat", &Artist::DrawRepeat);
});

}  // namespace easel::game
