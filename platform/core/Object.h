#pragma once
// Base of everything that lives in a scene (objects and their components), and Ref<T>,
// the only way to keep a pointer to something another part may remove.
//
// Every Object owns a small shared life token. Ref<T> shares the token; the Object's
// destructor clears it, so a Ref to a removed object reads as none (nullptr) instead of
// pointing at freed memory. Removal itself is deferred to the end of the frame (see
// Engine.h), so a Ref stays valid for the rest of the frame in which Destroy was called.
#include <cstdint>
#include <memory>
#include <type_traits>

namespace easel {

class Object;

struct LifeToken {
    Object* object = nullptr;
};

class Object {
public:
    Object() : token_(std::make_shared<LifeToken>(LifeToken{this})) {}
    virtual ~Object() { token_->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
    // A number unique to this object for the whole run (never reused).
    std::uint64_t instanceId() const { return id_; }

private:
    std::shared_ptr<LifeToken> token_;
    std::uint64_t id_ = nextId();
    static std::uint64_t nextId() {
        static std::uint64_t counter = 0;
        return ++counter;
    }
};

// A non-owning reference that reads as none once its object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) token_ = static_cast<const Object*>(p)->lifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (!token_ || !token_->object) return nullptr;
        return static_cast<T*>(static_cast<Object*>(token_->object));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    void reset() { token_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    std::shared_ptr<LifeToken> token_;
};

}  // namespace easel
