#pragma once
// The target directory the user typed: its form, its drive's free space, and the
// directories made for it before anything is copied.
#include <string>

#include "platform/message_box.h"

namespace installer {

struct Manifest;

enum class TargetCheck { Valid, Stay, Invalid };

// The edit's text with a "\" added when it does not end with one.
std::string TargetText(const std::string& editText);

// "X:\" followed by names of at most 8 characters each ending with "\", without
// blanks or any of " + , ; < = > [ ] | /.
bool IsValidDirectoryName(const std::string& path);

// Checks `targetText` (from TargetText) and makes its directories and those of the
// components. Each failure is told through `tell`; Stay when the user chose to pick
// another directory after hearing that it already exists.
TargetCheck ValidateTarget(const std::string& targetText, const Manifest& manifest, const platform::MessageSink& tell);

}  // namespace installer
