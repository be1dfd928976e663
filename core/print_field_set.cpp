/*
 * Keeps the report's field set in the shared core state.
 */
#include "core/print_field_set.h"

#include "core/core_state.h"

namespace core {

namespace {
FieldSet& Fields() { return platform::BoundPart<CoreState>().printFields; }
}  // namespace

const FieldSet& PrintFieldSet() { return Fields(); }

void SetPrintFieldSet(const FieldSet& fields) { Fields() = fields; }

// The range is tested first because bitset::test throws for an index outside it.
bool InPrintFieldSet(int index) { return index >= 0 && index < 256 && Fields().test(static_cast<std::size_t>(index)); }

}  // namespace core
