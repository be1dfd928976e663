#pragma once
#include <QImage>

namespace pictures {

// The back of the ring binder that joins the two pages: a teal band with black rings.
QImage DrawSpine();

}  // namespace pictures
