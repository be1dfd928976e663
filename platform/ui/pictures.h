#pragma once
// The bitmaps that picture buttons and other controls show, by resource number. The
// program installs its source of pictures at start-up; without one every button
// falls back to its text.
#include <QImage>
#include <functional>

namespace platform {

using PictureSource = std::function<QImage(int bitmapId)>;

void SetPictureSource(PictureSource source);
// The bitmap with that number, or a null image.
QImage Picture(int bitmapId);

}  // namespace platform
