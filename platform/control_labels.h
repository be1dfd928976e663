#pragma once
// The static texts that label a control of a template, found by where they lie as a
// reader of the dialog finds them: the nearest text on its left on its first line, or
// else the one just above it, or else the caption of the group it lies in; and a text just right of it on the same line that tells
// what the value means ("seconds"). Accessible names come from them.
#include <string>

#include "platform/resource_script.h"

namespace platform {

struct ControlLabels {
    std::string name;         // the label's text without "&" and a closing ":"; empty when none
    std::string description;  // the text right of the control; empty when none
    const ControlTemplate* label = nullptr;  // the static text that gave the name, if one did
};

ControlLabels LabelsOf(const DialogTemplate& dialog, const ControlTemplate& control);

}  // namespace platform
