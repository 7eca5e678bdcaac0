#pragma once

#include <memory>
#include <type_traits>

namespace eng {

// Shared by an object or component and every handle to it; cleared the moment it is destroyed.
struct LifeToken {
    bool alive = true;
};
using Life = std::shared_ptr<LifeToken>;

// A weak handle to a scene object or component. It reads empty once its target is destroyed, so
// "if it still exists" is `if (ref)`. The pointer is never followed after that.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target, std::shared_ptr<const LifeToken> life) : target_(target), life_(std::move(life)) {
        if (!target_) life_.reset();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : target_(other.get()), life_(other.life()) {
        if (!target_) life_.reset();
    }

    explicit operator bool() const { return target_ && life_ && life_->alive; }
    T* get() const { return *this ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() { *this = Ref(); }

    const std::shared_ptr<const LifeToken>& life() const { return life_; }

    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()), life_);
    }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return get() == other.get();
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* target_ = nullptr;
    std::shared_ptr<const LifeToken> life_;
};

}  // namespace eng
