#pragma once
// A handle to an object template of the content folder (templates/<name>.json). The
// template itself is a prepared object tree kept outside every scene, inactive; copies are
// made with Instantiate(*handle) or by the object pool. The handle reads as none once the
// content that holds the template is gone.
//
// Unlike a Ref<GameObject>, a template handle is never rewired when the object that holds
// it is copied: a copy of a coin pile still names the coin template, not one of its coins.
#include <string>

#include "platform/core/GameObject.h"

namespace easel {

class TemplateRef {
public:
    TemplateRef() = default;
    TemplateRef(GameObject* root, std::string name) : root_(root), name_(std::move(name)) {}

    // The template's root object; nullptr when none is set or its content was unloaded.
    GameObject* get() const { return root_.get(); }
    GameObject* operator->() const { return root_.get(); }
    GameObject& operator*() const { return *root_.get(); }
    explicit operator bool() const { return root_.get() != nullptr; }
    // The template's name as written in content files (empty for none).
    const std::string& name() const { return name_; }

    friend bool operator==(const TemplateRef& a, const TemplateRef& b) { return a.get() == b.get(); }

private:
    Ref<GameObject> root_;
    std::string name_;
};

}  // namespace easel
