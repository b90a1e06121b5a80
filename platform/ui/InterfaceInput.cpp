/*
 * Turns Input's pointer and key state into button clicks and joystick axes. Each pass is a
 * deferred call that PostUpdate queues again once it has run. Within a pass a press picks a button
 * or a joystick, the held pointer updates it, and a release finishes it; keys come last, when no
 * stick is dragged. A press and release seen in the same pass therefore still make a click.
 */
#include "platform/ui/InterfaceInput.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/InterfaceLayout.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace easel {
namespace {

// A button counts even when it is not interactable, so a greyed one still stops the press from
// reaching the joystick.
bool CatchesPresses(const GameObject& g) {
    if (const UIButton* b = g.GetComponent<UIButton>(); b && b->enabled()) return true;
    if (const UIImage* i = g.GetComponent<UIImage>(); i && i->enabled() && i->raycastTarget) return true;
    if (const UIText* t = g.GetComponent<UIText>(); t && t->enabled() && t->raycastTarget) return true;
    return false;
}

UIButton* ButtonFor(GameObject& element, const Canvas& root) {
    for (Transform* t = &element.transform(); t; t = t->parent()) {
        // A disabled button is passed over and the search goes on upwards, as far as the root
        // canvas.
        if (UIButton* b = t->gameObject().GetComponent<UIButton>(); b && b->enabled()) return b;
        if (&t->gameObject() == &root.gameObject()) break;
    }
    return nullptr;
}

}  // namespace

InterfaceInput& InterfaceInput::Install(Engine& engine) {
    if (InterfaceInput* existing = engine.GetSystem<InterfaceInput>()) return *existing;
    return *engine.AddSystem(std::make_unique<InterfaceInput>(engine));
}

InterfaceInput::InterfaceInput(Engine& engine) : engine_(engine) { Queue(); }

void InterfaceInput::Queue() {
    queued_ = true;
    engine_.CallDeferred([this] {
        // Cleared before the pass, so that the next PostUpdate queues another one; while it is
        // set, PostUpdate adds no second call.
        queued_ = false;
        ProcessFrame();
    });
}

void InterfaceInput::PostUpdate(float) {
    if (!queued_) Queue();
}

InterfaceHit InterfaceInput::HitTest(Vec2 pixel) const {
    const auto layouts = BuildInterfaceLayout(engine_, engine_.input().screenSize);
    // Layouts and elements are in drawing order, so walking both backwards meets the topmost
    // element first.
    for (auto c = layouts.rbegin(); c != layouts.rend(); ++c)
        for (auto e = c->elements.rbegin(); e != c->elements.rend(); ++e) {
            if (!e->rect.Contains(pixel) || !CatchesPresses(*e->object)) continue;
            return {e->object, ButtonFor(*e->object, *c->canvas)};
        }
    return {};
}

void InterfaceInput::FeedAxes(Vec2 axes) {
    engine_.input().FeedJoystick(axes);
    // Reads the value back instead of keeping the argument, because ProcessFrame takes a
    // difference between Input's axes and lastFed_ as a recentring by the game.
    lastFed_ = engine_.input().joystickAxes();
}

void InterfaceInput::ProcessFrame() {
    Input& in = engine_.input();
    const Vec2 pos = in.pointerPosition();

    if (FloatingJoystick* j = joystick_.get(); j && !j->isActiveAndEnabled()) {
        joystick_ = nullptr;
        FeedAxes(Vec2(0));
    } else if (!j && joystick_ == nullptr && lastFed_ != Vec2(0) && !keysDriving_) {
        // The dragged joystick was removed: its axes must not stick.
        FeedAxes(Vec2(0));
    }
    // The game recentred the stick since our last feed.
    if (FloatingJoystick* j = joystick_.get(); j && j->dragging() && in.joystickAxes() != lastFed_) {
        // The base moves to where the last Drag left the finger, so movement in this frame already
        // counts from there.
        j->Recentre();
        lastFed_ = in.joystickAxes();
    }

    if (in.pointerPressed()) {
        if (UIButton* b = pressedButton_.get()) b->SetPressed(false);
        pressedButton_ = nullptr;
        const InterfaceHit hit = HitTest(pos);
        if (hit) {
            in.SetPointerOverInterface(true);
            // A hit without an interactable button is still marked as over the interface, but
            // nothing is remembered for the release.
            if (hit.button && hit.button->interactable) {
                pressedButton_ = hit.button;
                hit.button->SetPressed(true);
            }
        } else if (!in.pointerOverInterface()) {
            // A joystick does not catch presses by itself, so HitTest cannot find it and the
            // elements are searched again. Layout leaves out inactive children, which is why
            // enabled() is enough here.
            const auto layouts = BuildInterfaceLayout(engine_, in.screenSize);
            FloatingJoystick* found = nullptr;
            for (auto c = layouts.rbegin(); c != layouts.rend() && !found; ++c)
                for (auto e = c->elements.rbegin(); e != c->elements.rend(); ++e) {
                    FloatingJoystick* j = e->object->GetComponent<FloatingJoystick>();
                    if (j && j->enabled() && e->rect.Contains(pos)) {
                        found = j;
                        break;
                    }
                }
            if (found) {
                found->Press(pos);
                joystick_ = found;
                // The stick takes the axes over from the keys. Left set, this flag would keep the
                // check at the top from zeroing the axes if the stick were removed during its
                // drag.
                keysDriving_ = false;
                FeedAxes(found->axes());
            }
        }
    }

    if (in.pointerHeld() || in.pointerReleased()) {
        if (FloatingJoystick* j = joystick_.get()) {
            j->Drag(pos);
            FeedAxes(j->axes());
        }
        // Sliding off the button shows it unpressed and sliding back presses it again, since
        // pressedButton_ is kept until the release.
        if (UIButton* b = pressedButton_.get()) b->SetPressed(HitTest(pos).button == b);
    }

    if (in.pointerReleased()) {
        if (UIButton* b = pressedButton_.get()) {
            b->SetPressed(false);
            const bool over = HitTest(pos).button == b;
            // Forgotten before Click, whose operations can run arbitrary code; the hit test is
            // also done by then, so it judges the interface as it was at the release.
            pressedButton_ = nullptr;
            if (over) b->Click();
        }
        if (FloatingJoystick* j = joystick_.get()) {
            j->Release();
            joystick_ = nullptr;
            FeedAxes(Vec2(0));
        }
    }

    if (keysDriveJoystick && !(joystick_ && joystick_->dragging())) {
        Vec2 k(0);
        if (in.GetKey("right") || in.GetKey("d")) k.x += 1;
        if (in.GetKey("left") || in.GetKey("a")) k.x -= 1;
        if (in.GetKey("up") || in.GetKey("w")) k.y += 1;
        if (in.GetKey("down") || in.GetKey("s")) k.y -= 1;
        // Right and up give (1, 1), normalised to about (0.71, 0.71), so diagonals are no faster.
        // Opposite keys cancel to 0, which must not be normalised.
        if (k != Vec2(0)) {
            FeedAxes(glm::normalize(k));
            keysDriving_ = true;
        } else if (keysDriving_) {
            // Fed once when the keys let go; feeding 0 in every idle frame would overwrite axes
            // set elsewhere.
            FeedAxes(Vec2(0));
            keysDriving_ = false;
        }
    }
}

}  // namespace easel
