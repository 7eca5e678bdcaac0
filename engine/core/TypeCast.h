#pragma once

#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace eng {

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
        struct Answer {
            const std::type_info* type;
            std::ptrdiff_t offset;
            bool casts;
        };
        thread_local std::vector<Answer> answers;
        auto* base = const_cast<PlainBase*>(p);
        const std::type_info* type = &typeid(*base);
        char* at = reinterpret_cast<char*>(base);
        for (const Answer& a : answers)
            if (a.type == type) return a.casts ? reinterpret_cast<Plain*>(at + a.offset) : nullptr;
        Plain* cast = dynamic_cast<Plain*>(base);
        answers.push_back({type, cast ? reinterpret_cast<char*>(cast) - at : 0, cast != nullptr});
        return cast;
    }
}

}  // namespace eng
