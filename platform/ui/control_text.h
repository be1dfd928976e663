#pragma once
// Reading and setting the text and check state of any template control, whatever
// widget stands for it.
#include <QString>

class QWidget;

namespace platform {

// A multi-line edit's line breaks are "\r\n".
QString ControlText(const QWidget* control);
void SetControlText(QWidget* control, const QString& text);
bool IsControlChecked(const QWidget* control);
void SetControlChecked(QWidget* control, bool checked);

}  // namespace platform
