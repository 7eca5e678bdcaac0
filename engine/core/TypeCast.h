#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace eng {

// Per thread and per target type: what dynamic_cast gave for each complete type met so far, in a
// small open-addressed table keyed by the type's type_info.
class CastAnswers {
public:
    struct Answer {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool casts = false;
    };

    const Answer* find(const std::type_info* type) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = slotOf(type);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].type == type) return &slots_[i];
            if (!slots_[i].type) return nullptr;
        }
    }
    void add(const Answer& answer) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        place(answer);
        ++count_;
    }

private:
    size_t slotOf(const std::type_info* type) const {
        return (reinterpret_cast<std::uintptr_t>(type) >> 4) * 0x9e3779b97f4a7c15ULL >> 40 &
               (slots_.size() - 1);
    }
    void place(const Answer& answer) {
        size_t i = slotOf(answer.type);
        while (slots_[i].type) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = answer;
    }
    void grow() {
        std::vector<Answer> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : 2 * old.size(), Answer{});
        for (const Answer& a : old)
            if (a.type) place(a);
    }

    std::vector<Answer> slots_;
    size_t count_ = 0;
};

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
        char* at = reinterpret_cast<char*>(base);
        if (const CastAnswers::Answer* a = answers.find(type))
            return a->casts ? reinterpret_cast<Plain*>(at + a->offset) : nullptr;
        Plain* cast = dynamic_cast<Plain*>(base);
        answers.add({type, cast ? reinterpret_cast<char*>(cast) - at : 0, cast != nullptr});
        return cast;
    }
}

}  // namespace eng
