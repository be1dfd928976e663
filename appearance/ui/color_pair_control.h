#pragma once
// A control that keeps a colour pair of its own and repaints when it changes (the
// field edits). Windows hand it pairs; other controls only repaint.
#include "appearance/color_palette.h"

namespace appearance {

class ColorPairControl {
public:
    virtual void takeColorPair(const ColorPair& pair) = 0;
    virtual ColorPair colorPair() const = 0;

protected:
    ~ColorPairControl() = default;
};

}  // namespace appearance
