#pragma once
// Every test starts from the initial state of the parts its suite's libraries keep: a
// listener gives each test a state of its own, made before the fixture and gone after
// it; suite set-ups run on the one `main` owns. A logic suite owns only its own
// folder's parts (tests/support/states/), so a test or library that reaches for a part
// of another folder fails to link; so does a window suite of a folder below the
// start-up (tests/support/suite_windows.h). The window suites that start the whole
// program own a program::ProgramState.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <utility>

#include "platform/state_binding.h"

namespace testing_support {

// One part, bound while it lives.
template <typename Part>
class OwnedPart {
private:
    Part part_;
    platform::PartBinding<Part> binding_{part_};
};

// Parts made and bound in the order given, gone in the reverse order.
template <typename... Parts>
class PartsState : private OwnedPart<Parts>... {};

template <typename State>
class FreshState : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { state_.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override { state_.reset(); }

private:
    std::optional<State> state_;
};

// While it lives, none of these parts is bound: code that reaches for one stops the
// test binary, naming the part. The parts bound before are bound again after.
template <typename... Parts>
class UnboundParts {
public:
    UnboundParts() : previous_{std::exchange(platform::BoundPartPointer<Parts>, nullptr)...} {}
    ~UnboundParts() {
        std::apply([](Parts*... previous) { ((platform::BoundPartPointer<Parts> = previous), ...); }, previous_);
    }
    UnboundParts(const UnboundParts&) = delete;
    UnboundParts& operator=(const UnboundParts&) = delete;

private:
    std::tuple<Parts*...> previous_;
};

// Call once, after InitGoogleTest.
template <typename State>
void GiveEachTestAFresh() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshState<State>);
}

}  // namespace testing_support
