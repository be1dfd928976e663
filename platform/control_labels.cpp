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
constexpr int LeftGap = 24;
// A label beside a control lies on its first line.
constexpr int FirstLineSlack = 4;
constexpr int FirstLineHeight = 8;

bool IsTextLabel(const ControlTemplate& c) {
    return FoldedText(c.className) == "STATIC" && !c.text.empty() && !c.hasStyle("SS_BLACKFRAME") &&
           !c.hasStyle("SS_BLACKRECT");
}

int HeightOf(const ControlTemplate& c) {
    return FoldedText(c.className) == "COMBOBOX" ? std::min(c.height, BoxLineHeight) : c.height;
}

bool SameLine(const ControlTemplate& label, const ControlTemplate& c) {
    return label.y >= c.y - FirstLineSlack && label.y <= c.y + std::min(HeightOf(c), FirstLineHeight);
}

// A captioned group box or shade group.
bool IsGroup(const ControlTemplate& c) {
    const std::string kind = FoldedText(c.className);
    return !c.text.empty() && ((kind == "BORSHADE" && c.hasStyle("BSS_GROUP")) ||
                               (kind == "BUTTON" && c.hasStyle("BS_GROUPBOX")));
}

// Templates let a control overhang its group's frame by a unit or two.
constexpr int FrameSlack = 2;

bool Inside(const ControlTemplate& c, const ControlTemplate& group) {
    return c.x >= group.x && c.y >= group.y && c.x + c.width <= group.x + group.width + FrameSlack &&
           c.y + HeightOf(c) <= group.y + group.height + FrameSlack;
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
    const ControlTemplate* group = nullptr;
    for (const ControlTemplate& label : dialog.controls) {
        if (&label == &control) continue;
        if (IsGroup(label) && Inside(control, label)) {
            if (group == nullptr || Inside(label, *group)) group = &label;
            continue;
        }
        if (!IsTextLabel(label)) continue;
        if (SameLine(label, control) && label.x + label.width <= control.x + 2 &&
            control.x - (label.x + label.width) <= LeftGap) {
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
    // Else the caption of the group it lies in.
    if (const ControlTemplate* name = left != nullptr ? left : above != nullptr ? above : group) {
        labels.name = Cleaned(name->text);
        if (name != group) labels.label = name;
    }
    if (right != nullptr) labels.description = Cleaned(right->text);
    return labels;
}

}  // namespace platform
