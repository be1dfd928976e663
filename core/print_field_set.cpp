#include "core/print_field_set.h"

namespace core {

namespace {
FieldSet& Fields() {
    static FieldSet fields{1};
    return fields;
}
}  // namespace

const FieldSet& PrintFieldSet() { return Fields(); }

void SetPrintFieldSet(const FieldSet& fields) { Fields() = fields; }

bool InPrintFieldSet(int index) { return index >= 0 && index < 256 && Fields().test(static_cast<std::size_t>(index)); }

}  // namespace core
