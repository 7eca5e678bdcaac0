/*
 * Models Java's reach-by-name over tables of functions: a JavaVm owns the class definitions,
 * JavaClass and JavaInstance point into them, and a call looks its name up in a map and runs the
 * function stored there. A failed class, method or static field lookup comes back as an error
 * Result worded like the Java exception, while JavaVm::make answers an unknown class with a null
 * object. Definitions are read without a lock; an object's fields are read and written under its
 * own mutex.
 */
#include "engine/android/Java.h"

namespace eng {

namespace {

template <class T>
Result<T> fail(std::string message) {
    return Result<T>::failure(std::move(message));
}

}  // namespace

std::string javaTypeName(const JavaValue& value) {
    // One overload for each alternative of JavaValue, from which std::visit picks by the type
    // held. A null JavaObject passes through className() and so reads "null".
    struct Namer {
        std::string operator()(std::monostate) const { return "void"; }
        std::string operator()(bool) const { return "boolean"; }
        std::string operator()(int) const { return "int"; }
        std::string operator()(const std::string&) const { return "java.lang.String"; }
        std::string operator()(const JavaObject& o) const { return o.className(); }
        std::string operator()(const Runnable&) const { return "java.lang.Runnable"; }
    };
    return std::visit(Namer{}, value);
}

std::string JavaObject::className() const { return instance_ ? instance_->def->name : "null"; }

Result<JavaValue> callMethod(const JavaObject& self, const std::string& method, const JavaArgs& args) {
    if (self.isNull())
        return fail<JavaValue>("java.lang.NullPointerException: " + method + "() called on a null object");
    const JavaClassDef& cls = *self.instance()->def;
    const auto found = cls.methods.find(method);
    if (found == cls.methods.end())
        return fail<JavaValue>("java.lang.NoSuchMethodError: " + cls.name + "." + method);
    // No lock is held while the method runs, so it may call field() and setField() on the same
    // instance, whose mutex is not recursive.
    return found->second(*self.instance(), args);
}

const std::string& JavaClass::name() const {
    static const std::string null = "null";
    return def_ ? def_->name : null;
}

Result<JavaValue> JavaClass::staticField(const std::string& field) const {
    if (!def_)
        return fail<JavaValue>("java.lang.NullPointerException: static field " + field + " of a null class");
    const auto found = def_->staticFields.find(field);
    if (found == def_->staticFields.end())
        return fail<JavaValue>("java.lang.NoSuchFieldError: " + def_->name + "." + field);
    return found->second;
}

Result<JavaValue> JavaClass::staticCall(const std::string& method, const JavaArgs& args) const {
    if (!def_)
        return fail<JavaValue>("java.lang.NullPointerException: static " + method + "() of a null class");
    const auto found = def_->staticMethods.find(method);
    if (found == def_->staticMethods.end())
        return fail<JavaValue>("java.lang.NoSuchMethodError: " + def_->name + "." + method);
    return found->second(args);
}

Result<JavaObject> JavaClass::construct(const JavaArgs& args) const {
    if (!def_) return fail<JavaObject>("java.lang.NullPointerException: new of a null class");
    if (!def_->constructor) return fail<JavaObject>("java.lang.InstantiationException: " + def_->name);
    auto instance = std::make_shared<JavaInstance>(*def_);
    // The instance exists before its constructor runs, so the constructor can set fields on it.
    // Only success or failure counts here: a value it returns is dropped.
    const Result<JavaValue> built = def_->constructor(*instance, args);
    if (!built) return fail<JavaObject>(built.error());
    return JavaObject(std::move(instance));
}

JavaValue JavaInstance::field(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto found = fields_.find(name);
    // A field that was never set reads as an empty value, the same as one set to void. The result
    // is a copy, so it stays valid after the lock is released.
    return found == fields_.end() ? JavaValue() : found->second;
}

void JavaInstance::setField(const std::string& name, JavaValue value) {
    std::lock_guard lock(mutex_);
    fields_[name] = std::move(value);
}

std::optional<std::string> JavaInstance::textField(const std::string& name) const {
    const JavaValue value = field(name);
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return std::nullopt;
}

std::optional<int> JavaInstance::intField(const std::string& name) const {
    const JavaValue value = field(name);
    if (const auto* number = std::get_if<int>(&value)) return *number;
    return std::nullopt;
}

JavaClassDef& JavaVm::define(const std::string& name) {
    auto& slot = classes_[name];
    // Defining a name twice gives back the same definition with its tables kept, and its address
    // does not change as classes are added, which the raw pointers in JavaClass and JavaInstance
    // rely on.
    if (!slot) slot = std::make_unique<JavaClassDef>();
    slot->name = name;
    return *slot;
}

Result<JavaClass> JavaVm::findClass(const std::string& name) const {
    const auto found = classes_.find(name);
    if (found == classes_.end()) return fail<JavaClass>("java.lang.ClassNotFoundException: " + name);
    return JavaClass(this, found->second.get());
}

JavaObject JavaVm::make(const std::string& className) const {
    const auto found = classes_.find(className);
    if (found == classes_.end()) return {};
    return JavaObject(std::make_shared<JavaInstance>(*found->second));
}

Result<JavaValue> javaArgError(const std::string& where, const std::string& expected, const JavaArgs& args) {
    std::string got;
    // An int and a string given to "f", which expects "int", read "f takes (int), not (int,
    // java.lang.String)".
    for (const JavaValue& a : args) got += (got.empty() ? "" : ", ") + javaTypeName(a);
    return fail<JavaValue>("java.lang.IllegalArgumentException: " + where + " takes (" + expected +
                           "), not (" + got + ")");
}

}  // namespace eng
