#pragma once
#include <QImage>

namespace pictures {

// The About dialog's title: an open ring binder, a key and the product name.
QImage DrawTitlePicture();

}  // namespace pictures
