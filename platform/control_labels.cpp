#include "platform/control_labels.h"

#include <algorithm>

#include "platform/letter_case.h"

namespace platform {

namespace {

// A template's drop-down box is as high as its open list; on the page it is one line.
constexpr int BoxLineHeight = 12;
// How far (in dialog units) a label may lie above or beside its control.
constexpr int AboveGap = 6;
constexpr int AboveIndent = 4;
constexpr int BesideGap = 8;

bool IsTextLabel(const ControlTemplate& c) {
    return FoldedText(c.className) == "STATIC" && !c.text.empty() && !c.hasStyle("SS_BLACKFRAME") &&
           !c.hasStyle("SS_BLACKRECT");
}

int HeightOf(const ControlTemplate& c) {
    return FoldedText(c.className) == "COMBOBOX" ? std::min(c.height, BoxLineHeight) : c.height;
}

bool SameLine(const ControlTemplate& label, const ControlTemplate& c) {
    return label.y < c.y + HeightOf(c) && label.y + label.height > c.y;
}

std::string Cleaned(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

ControlLabels LabelsOf(const DialogTemplate& dialog, const ControlTemplate& control) {
    const ControlTemplate* left = nullptr;
    const ControlTemplate* above = nullptr;
    const ControlTemplate* right = nullptr;
    for (const ControlTemplate& label : dialog.controls) {
        if (&label == &control || !IsTextLabel(label)) continue;
        if (SameLine(label, control) && label.x + label.width <= control.x + 2) {
            if (left == nullptr || label.x + label.width > left->x + left->width) left = &label;
        } else if (SameLine(label, control) && label.x >= control.x + control.width - 2 &&
                   label.x - (control.x + control.width) <= BesideGap) {
            if (right == nullptr || label.x < right->x) right = &label;
        } else if (label.y + label.height <= control.y + 1 && control.y - (label.y + label.height) <= AboveGap &&
                   std::abs(label.x - control.x) <= AboveIndent) {
            if (above == nullptr || label.y > above->y) above = &label;
        }
    }
    ControlLabels labels;
    if (const ControlTemplate* name = left != nullptr ? left : above) labels.name = Cleaned(name->text);
    if (right != nullptr) labels.description = Cleaned(right->text);
    return labels;
}

}  // namespace platform
