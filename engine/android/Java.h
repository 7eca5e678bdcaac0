#pragma once

// Java-style classes and objects reached by name: static fields, static calls, constructors and
// instance calls, as the game reaches Android's platform classes. Values cross as JavaValue.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Result.h"

namespace eng {

class JavaVm;
struct JavaClassDef;
struct JavaInstance;

// A task handed to the platform (java.lang.Runnable).
using Runnable = std::function<void()>;

// A reference to an object of the Java side; an empty one is Java's null.
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<JavaInstance> instance) : instance_(std::move(instance)) {}

    bool isNull() const { return !instance_; }
    explicit operator bool() const { return !isNull(); }
    // The object's class name, "null" for null.
    std::string className() const;
    JavaInstance* instance() const { return instance_.get(); }

    template <class R = std::monostate, class... Args>
    Result<R> call(const std::string& method, Args&&... args) const;

private:
    std::shared_ptr<JavaInstance> instance_;
};

using JavaValue = std::variant<std::monostate, bool, int, std::string, JavaObject, Runnable>;
using JavaArgs = std::vector<JavaValue>;

// A literal is a java.lang.String, never a boolean.
inline JavaValue toJava(const char* text) { return std::string(text); }
template <class T>
JavaValue toJava(T&& value) {
    return JavaValue(std::forward<T>(value));
}

// The Java type name of a value, for messages ("int", "java.lang.String", ...).
std::string javaTypeName(const JavaValue& value);

// Reads a returned value as R; a mismatch is an error naming both types.
template <class R>
Result<R> javaAs(const Result<JavaValue>& value, const std::string& what) {
    if (!value) return Result<R>::failure(value.error());
    if constexpr (std::is_same_v<R, std::monostate>) {
        return std::monostate{};
    } else {
        if (const R* typed = std::get_if<R>(&value.value())) return *typed;
        return Result<R>::failure(what + " returned " + javaTypeName(value.value()) +
                                  ", not the type asked for");
    }
}

Result<JavaValue> callMethod(const JavaObject& self, const std::string& method, const JavaArgs& args);

template <class R, class... Args>
Result<R> JavaObject::call(const std::string& method, Args&&... args) const {
    const JavaArgs list{toJava(std::forward<Args>(args))...};
    return javaAs<R>(callMethod(*this, method, list), className() + "." + method);
}

// A class of the Java side, found by name through the bridge.
class JavaClass {
public:
    JavaClass() = default;
    JavaClass(const JavaVm*, const JavaClassDef* def) : def_(def) {}

    bool isNull() const { return !def_; }
    explicit operator bool() const { return !isNull(); }
    const std::string& name() const;

    template <class R>
    Result<R> getStatic(const std::string& field) const {
        return javaAs<R>(staticField(field), name() + "." + field);
    }
    template <class R = std::monostate, class... Args>
    Result<R> callStatic(const std::string& method, Args&&... args) const {
        const JavaArgs list{toJava(std::forward<Args>(args))...};
        return javaAs<R>(staticCall(method, list), name() + "." + method);
    }
    // `new Class(args...)`.
    template <class... Args>
    Result<JavaObject> newObject(Args&&... args) const {
        const JavaArgs list{toJava(std::forward<Args>(args))...};
        return construct(list);
    }

    Result<JavaValue> staticField(const std::string& field) const;
    Result<JavaValue> staticCall(const std::string& method, const JavaArgs& args) const;
    Result<JavaObject> construct(const JavaArgs& args) const;

private:
    const JavaClassDef* def_ = nullptr;
};

// The state of one object: its class and its fields. Fields are guarded, since an object made on
// one thread may be used on another (a context handed to the UI thread).
struct JavaInstance : std::enable_shared_from_this<JavaInstance> {
    explicit JavaInstance(const JavaClassDef& cls) : def(&cls) {}

    JavaValue field(const std::string& name) const;
    void setField(const std::string& name, JavaValue value);
    // The field as text or as an int; empty when it holds something else or nothing.
    std::optional<std::string> textField(const std::string& name) const;
    std::optional<int> intField(const std::string& name) const;

    const JavaClassDef* def;

private:
    mutable std::mutex mutex_;
    std::map<std::string, JavaValue> fields_;
};

// How a class behaves: its static fields, static methods, constructor and instance methods.
struct JavaClassDef {
    using StaticMethod = std::function<Result<JavaValue>(const JavaArgs&)>;
    using Method = std::function<Result<JavaValue>(JavaInstance& self, const JavaArgs&)>;
    using Constructor = std::function<Result<JavaValue>(JavaInstance& self, const JavaArgs&)>;

    std::string name;
    std::map<std::string, JavaValue> staticFields;
    std::map<std::string, StaticMethod> staticMethods;
    std::map<std::string, Method> methods;
    Constructor constructor;  // empty: the class cannot be instantiated
};

// The classes of the Java side. They are all defined before the first call and never change
// afterwards, so that any thread may look them up.
class JavaVm {
public:
    JavaClassDef& define(const std::string& name);
    // java.lang.ClassNotFoundException as an error.
    Result<JavaClass> findClass(const std::string& name) const;
    // A new object of a defined class with no constructor run (for the platform's own objects).
    JavaObject make(const std::string& className) const;

private:
    std::map<std::string, std::unique_ptr<JavaClassDef>> classes_;
};

// Argument checks for class definitions.
Result<JavaValue> javaArgError(const std::string& where, const std::string& expected, const JavaArgs& args);

}  // namespace eng
