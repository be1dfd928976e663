#pragma once
// The fields the next report prints: a program-wide set of field indices 0..255.
#include <bitset>

namespace core {

using FieldSet = std::bitset<256>;

// Initially only field 0.
const FieldSet& PrintFieldSet();
void SetPrintFieldSet(const FieldSet& fields);
bool InPrintFieldSet(int index);

}  // namespace core
