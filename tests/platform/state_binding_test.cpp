#include "platform/state_binding.h"

#include <gtest/gtest.h>

// Named, so that the message's part name is the same under every compiler.
namespace binding_test {

struct CounterPart {
    int count = 0;
};

// An accessor as the modules write theirs.
CounterPart& Counter() { return platform::BoundPart<CounterPart>(); }

}  // namespace binding_test

using binding_test::Counter;
using binding_test::CounterPart;

TEST(StateBindingTest, AnAccessorOutsideAStateStopsNamingThePart) {
    EXPECT_DEATH(Counter(), "kivrolen: no binding_test::CounterPart is bound");
}

TEST(StateBindingTest, TheInnermostBindingAnswersAndGivesThePreviousBack) {
    CounterPart outer;
    platform::PartBinding<CounterPart> outerBinding(outer);
    {
        CounterPart inner;
        platform::PartBinding<CounterPart> innerBinding(inner);
        Counter().count = 2;
        EXPECT_EQ(inner.count, 2);
    }
    Counter().count = 1;
    EXPECT_EQ(outer.count, 1);
}

TEST(StateBindingTest, APartIsUnboundAgainOnceItsOwnerIsGone) {
    { CounterPart part; platform::PartBinding<CounterPart> binding(part); }
    EXPECT_DEATH(Counter(), "no binding_test::CounterPart is bound");
}
