#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace eng {

// Per thread and per target type: what dynamic_cast gave for each complete type met so far, in a
// small open-addressed table keyed by the type's type_info. Plain data, so that reaching it costs
// no guard; when it is three quarters full, further types are cast every time.
class CastAnswers {
public:
    static constexpr std::ptrdiff_t kNoCast = PTRDIFF_MIN;

    // The offset from the base to the target, kNoCast, or false when the type is not known yet.
    bool find(const std::type_info* type, std::ptrdiff_t& offset) const {
        for (size_t i = slotOf(type);; i = (i + 1) % kSlots) {
            if (slots_[i].type == type) {
                offset = slots_[i].offset;
                return true;
            }
            if (!slots_[i].type) return false;
        }
    }
    void add(const std::type_info* type, std::ptrdiff_t offset) {
        if (4 * (count_ + 1) > 3 * kSlots) return;
        size_t i = slotOf(type);
        while (slots_[i].type) i = (i + 1) % kSlots;
        slots_[i] = {type, offset};
        ++count_;
    }

private:
    static constexpr size_t kSlots = 64;
    static size_t slotOf(const std::type_info* type) {
        return static_cast<size_t>((reinterpret_cast<std::uintptr_t>(type) >> 4) * 0x9e3779b97f4a7c15ULL >>
                                   58);
    }
    struct Slot {
        const std::type_info* type;
        std::ptrdiff_t offset;
    };
    Slot slots_[kSlots];
    size_t count_;
};
static_assert(std::is_trivial_v<CastAnswers>, "thread_local without a guard");

// dynamic_cast<T*>(p) for the engine's look-ups, which ask it of every component or system they
// pass: for one complete type the cast always gives the same offset or none, so each thread keeps
// the answer per dynamic type, found by a real dynamic_cast the first time.
template <class T, class Base>
T* typeCast(Base* p) {
    using Plain = std::remove_cv_t<T>;
    using PlainBase = std::remove_cv_t<Base>;
    if (!p) return nullptr;
    if constexpr (std::is_same_v<Plain, PlainBase> || std::is_base_of_v<Plain, PlainBase>) {
        return p;
    } else {
        thread_local CastAnswers answers;
        auto* base = const_cast<PlainBase*>(p);
        const std::type_info* type = &typeid(*base);
        // The look-ups mostly meet either the very type they ask for or another one.
        if constexpr (std::is_base_of_v<PlainBase, Plain>)
            if (type == &typeid(Plain)) return static_cast<Plain*>(base);
        char* at = reinterpret_cast<char*>(base);
        std::ptrdiff_t offset = 0;
        if (answers.find(type, offset))
            return offset == CastAnswers::kNoCast ? nullptr : reinterpret_cast<Plain*>(at + offset);
        Plain* cast = dynamic_cast<Plain*>(base);
        answers.add(type, cast ? reinterpret_cast<char*>(cast) - at : CastAnswers::kNoCast);
        return cast;
    }
}

}  // namespace eng
