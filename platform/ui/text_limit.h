#pragma once
// A character limit for multi-line edits, which have none of their own.
class QPlainTextEdit;

namespace platform {

void LimitPlainText(QPlainTextEdit* edit, int maxCharacters);

}  // namespace platform
