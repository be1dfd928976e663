#pragma once
// Program-wide state without hidden statics: each module keeps its part of the state
// in a type of its own, and its accessors answer the part bound for that type (one
// pointer read). program::ProgramState owns every part and binds it for its lifetime;
// a nested owner (a test, a command) binds its own and gives the previous back.
#include <utility>

namespace platform {

template <typename Part>
inline Part* BoundPartPointer = nullptr;

// The bound part; one must be bound (see program::ProgramState).
template <typename Part>
Part& BoundPart() {
    return *BoundPartPointer<Part>;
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
