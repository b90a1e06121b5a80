#pragma once
// An artist: once its area is bought it walks to its painting place, turns to face forward
// and paints without end. Each painting cycle takes drawCreateRepeatTime (8 s): after half of
// it a painting appears on the easel, after the other half it jumps onto the pickup pile,
// and 0.1 s after landing the next cycle starts. While the pile holds two paintings the
// artist rests (its sleep effect shows) and checks ten times a second for room.
//
// The paintings' colours follow the inks the player has unlocked: none, the black set; red,
// the red set; red and blue, red or blue at random; blue alone keeps the set last used.
// Two paintings in a row never use the same template index.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/data/ContentTemplateRef.h"

namespace easel {
class NavMeshAgent;
class Random;
}

namespace easel::game {

class StackArea;
class ArtistAnimationController;

enum class ArtistInteractionState : int { NoInteraction = 0, Paint = 1 };

class Artist : public Behaviour {
public:
    // Painting (Paint) or idle / resting (NoInteraction).
    ArtistInteractionState artistInteractionState = ArtistInteractionState::NoInteraction;
    // The artist's pickup pile. Authored.
    Ref<StackArea> stackArea;
    // The agent on the same object, found before the first frame, and its authored speed.
    Ref<NavMeshAgent> myNavmeshAgent;
    float myInitialSpeed = 0;
    // 1 while walking, 0 while standing; drives "MoveSpeed".
    float currSpeed = 0;
    // The template set in use, replaced by one of the three sets at each painting.
    std::vector<TemplateRef> ref_Drawing;
    std::vector<TemplateRef> ref_Drawing_black;  // while no ink is unlocked; authored
    std::vector<TemplateRef> ref_Drawing_red;    // authored
    std::vector<TemplateRef> ref_Drawing_blue;   // authored
    // Where the artist stands to paint. Authored.
    Ref<GameObject> artistPos;
    // Template index of the previous painting.
    int rndmNumber = 0;
    // Seconds spent at artistPos before turning.
    float interactionStayTime = 0;
    // Walking to artistPos; set by the unlock, cleared on arrival.
    bool artistMove = false;
    // The easel: where a new painting is created. Authored.
    Ref<GameObject> drawingPos;
    // The resting effect, shown while the pile is full. Authored.
    Ref<GameObject> sleepParticle;
    // Seconds of one painting cycle (two halves).
    float drawCreateRepeatTime = 8;

    // Starts the walk (for authored event bindings; the unlock sets artistMove directly).
    void ArtistActive();
    // The painting cycle: the first routine makes a painting at the easel, the second puts
    // it on the pile; DrawRepeat (a delayed call by name) starts the next cycle.
    Routine DrawingCreate();
    Routine DrawingPosChange(Ref<GameObject> _go);
    void DrawRepeat();

    // Every change of the state goes through here.
    void SetState(ArtistInteractionState state);

    // The colour set for the ink flags: 0 black, 1 red, 2 blue, -1 keep the current one.
    // `roll` is the random integer in [0, 2) used when both inks are unlocked.
    enum class InkSet : int { Keep = -1, Black = 0, Red = 1, Blue = 2 };
    static InkSet ChooseInkSet(bool red, bool blue, int roll);
    // The template index after `previous` for a set of n templates and a random r in [0, n):
    // r, moved by one when it equals previous (down from the last index, up otherwise). A
    // set of one template always gives 0 (the move would leave the set).
    static int NextTemplateIndex(int previous, int r, int n);

    // Cycles started since the artist began painting (for tests and the bot).
    int paintingsStarted() const { return paintingsStarted_; }

    void Start() override;
    void Update() override;

private:
    void Walk();
    void BeginPainting();
    void ApplyInkSet(InkSet set);
    ArtistAnimationController* controller() const;
    bool turning_ = false;
    int paintingsStarted_ = 0;
};

}  // namespace easel::game
