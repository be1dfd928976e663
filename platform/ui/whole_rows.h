#pragma once

class QListWidget;

namespace platform {

// A list box shows whole rows only, as list boxes without LBS_NOINTEGRALHEIGHT do: its
// height shrinks to the last row that fits, so no entry is drawn cut through. The row
// height is the list's own (its delegate's, once an owner-drawn list has one).
void FitWholeRows(QListWidget& list);

}  // namespace platform
