#pragma once
// Program-wide state without hidden statics: each module keeps its part of the state
// in a type of its own, and its accessors answer the part bound for that type (one
// pointer read). program::ProgramState owns every part and binds it for its lifetime;
// a nested owner (a test, a command) binds its own and gives the previous back. An
// accessor called where no owner lives stops the program, naming the missing part,
// in every build: a null part would only crash later, far from the cause.
#include <string_view>
#include <utility>

namespace platform {

// The only mutable globals the program keeps: one pointer per part type.
template <typename Part>
inline Part* BoundPartPointer = nullptr;

// Writes "no <part> is bound" (the part read from `function`, the name the compiler
// gives BoundPart<Part>) to standard error and aborts.
[[noreturn]] void StopForUnboundPart(std::string_view function);

// The bound part; one must be bound (see program::ProgramState).
template <typename Part>
Part& BoundPart() {
    Part* part = BoundPartPointer<Part>;
    if (part == nullptr) [[unlikely]] {
        StopForUnboundPart(__PRETTY_FUNCTION__);  // names Part under GCC and Clang alike
    }
    return *part;
}

// The bound part, or none: for parts that exist only at times (a close under way, a
// hook a test installs).
template <typename Part>
Part* BoundPartIfAny() {
    return BoundPartPointer<Part>;
}

// Binds a part while it lives.
template <typename Part>
class PartBinding {
public:
    explicit PartBinding(Part& part) : previous_(std::exchange(BoundPartPointer<Part>, &part)) {}
    ~PartBinding() { BoundPartPointer<Part> = previous_; }
    PartBinding(const PartBinding&) = delete;
    PartBinding& operator=(const PartBinding&) = delete;

private:
    Part* previous_;
};

// A hook (a presenter, an observer, a prompt) in force while its installer lives; the
// one installed before it is in force again after, so nothing is reset by hand. `Tag`
// tells hooks of the same value type apart.
template <typename Tag, typename Value>
class ScopedHook {
public:
    explicit ScopedHook(Value value) : value_(std::move(value)) {}
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

    // The innermost installed value; none while no installer lives.
    static Value* Installed() {
        ScopedHook* hook = BoundPartIfAny<ScopedHook>();
        return hook == nullptr ? nullptr : &hook->value_;
    }

private:
    Value value_;
    PartBinding<ScopedHook> binding_{*this};
};

}  // namespace platform
