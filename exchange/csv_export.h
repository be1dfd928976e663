#pragma once
// A book as CSV: a header row naming the ten fields, then every record in the book's
// order, each field as the book holds it (the Date in its stored form "YY/MM/DD").
#include <string>

#include "core/card_collection.h"

namespace exchange {

std::string ExportCsv(const core::CardCollection& records);

}  // namespace exchange
