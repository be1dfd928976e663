#pragma once
#include <QImage>

namespace pictures {

// The calendar's heading for a weekday, 0 = Sunday to 6 = Saturday.
QImage DrawWeekdayHeading(int day);

}  // namespace pictures
