#pragma once
// Taking a typed password out of a masked edit: the text is read once into a
// SecureText and the edit is emptied at once, so that as few copies as possible stay
// behind in the toolkit's memory.
#include "core/secure_text.h"

class QLineEdit;

namespace core {

// The edit's text; the edit is empty afterwards. Empty for a missing edit.
SecureText TakeTypedPassword(QLineEdit* edit);

}  // namespace core
