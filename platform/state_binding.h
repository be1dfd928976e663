#pragma once
// Program-wide state without hidden statics: each module keeps its part of the state
// in a type of its own, and its accessors answer the part bound for that type (one
// pointer read). program::ProgramState owns every part and binds it for its lifetime;
// a nested owner (a test, a command) binds its own and gives the previous back. An
// accessor called where no owner lives stops the program, naming the missing part,
// in every build: a null part would only crash later, far from the cause.
#include <source_location>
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
        StopForUnboundPart(std::source_location::current().function_name());
    }
    return *part;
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

}  // namespace platform
