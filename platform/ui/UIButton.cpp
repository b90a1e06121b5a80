/*
 * Runs a button's click and picks its tint. Click resolves each authored binding to an object,
 * then to a component on it, and calls the operation by name; listeners added from code follow.
 * Since an operation may remove the button, Click works from copies and checks a Ref to itself
 * before touching members again.
 */
#include "platform/ui/UIButton.h"

#include "platform/render/SoundPlayer.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace easel {
namespace {

UIButton* gCurrent = nullptr;

GameObject* FindTarget(const UIButton& b, const std::string& name) {
    if (name.empty()) return &b.gameObject();
    // The button's own scene comes first, so a name that also exists in another scene resolves to
    // the nearer object.
    if (Scene* own = b.gameObject().scene())
        if (GameObject* g = own->Find(name, true)) return g;
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (GameObject* g = e->activeScene().Find(name, true)) return g;
    return e->persistentScene().Find(name, true);
}

// Walks up the base types, so a binding that names a base type also matches a component derived
// from it.
bool TypeIsOrDerives(const TypeInfo* info, std::string_view name) {
    for (; info; info = info->base)
        if (info->name == name) return true;
    return false;
}

}  // namespace

UIButton* UIButton::Current() { return gCurrent; }

Color UIButton::currentTint() const {
    // Comes before the pressed state: a button disabled while held shows disabledColor at once,
    // and Click then refuses.
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

bool UIButton::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    Ref<UIButton> self(this);
    if (!clickSound.empty()) PlaySound(clickSound);
    // Kept so that a click started from inside an operation hands Current() back to the outer
    // button when it ends.
    UIButton* previous = gCurrent;
    gCurrent = this;
    // Copies: an operation may change this button's bindings or remove the button.
    const std::vector<ButtonBinding> bindings = onClick;
    const std::vector<std::function<void()>> listeners = listeners_;
    for (const ButtonBinding& bind : bindings) {
        GameObject* target = FindTarget(*this, bind.target);
        if (!target) {
            Log::Warning("button '" + gameObject().name + "': no object '" + bind.target + "'");
            continue;
        }
        Component* receiver = nullptr;
        for (auto& c : target->components()) {
            const TypeInfo* info = TypeRegistry::Of(*c);
            if (!info) continue;
            // A named component is chosen by type alone, without asking whether it has the
            // operation. With no name, the first component whose type has the operation is taken.
            if (!bind.component.empty() ? TypeIsOrDerives(info, bind.component)
                                        : info->FindOperation(bind.operation) != nullptr) {
                receiver = c.get();
                break;
            }
        }
        if (!receiver) {
            Log::Warning("button '" + gameObject().name + "': no receiver of '" + bind.operation + "' on '" +
                         target->name + "'");
            continue;
        }
        TypeRegistry::Call(*receiver, bind.operation, bind.argument.value());
        // The next round would read this button through FindTarget, so the loop must end once it
        // is gone.
        if (!self) break;
    }
    // Listeners are dropped if a binding removed the button. The return value is true even when
    // bindings were skipped, as it tells that the click ran.
    if (self)
        for (const auto& fn : listeners) fn();
    gCurrent = previous;
    return true;
}

// The pressed state and the code listeners are not registered as fields; of a click's actions,
// only onClick is.
static TypeRegistrar reg([] {
    RegisterStruct<BoundArgument>("BoundArgument");
    Fields<BoundArgument>()
        .Field("kind", &BoundArgument::kind)
        .Field("intValue", &BoundArgument::intValue)
        .Field("floatValue", &BoundArgument::floatValue)
        .Field("boolValue", &BoundArgument::boolValue)
        .Field("stringValue", &BoundArgument::stringValue);
    RegisterStruct<ButtonBinding>("ButtonBinding");
    Fields<ButtonBinding>()
        .Field("target", &ButtonBinding::target)
        .Field("component", &ButtonBinding::component)
        .Field("operation", &ButtonBinding::operation)
        .Field("argument", &ButtonBinding::argument);
    TypeRegistry::Register<UIButton>("UIButton");
    Fields<UIButton>()
        .Field("interactable", &UIButton::interactable)
        .Field("normalColor", &UIButton::normalColor)
        .Field("pressedColor", &UIButton::pressedColor)
        .Field("disabledColor", &UIButton::disabledColor)
        .Field("onClick", &UIButton::onClick)
        .Field("clickSound", &UIButton::clickSound);
});

}  // namespace easel
