#pragma once
// The three faces of a picture button: its icon and word on a light grey face.
#include <QImage>
#include <QSize>

#include "resources/pictures/picture_table.h"

namespace pictures {

enum class Face { Normal, Pressed, Focused };

QImage DrawButtonFace(const ButtonPicture& button, QSize size, Face face);

}  // namespace pictures
