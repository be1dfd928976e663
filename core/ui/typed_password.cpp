#include "core/ui/typed_password.h"

#include <sodium.h>

#include <QByteArray>
#include <QLineEdit>
#include <QString>

namespace core {

SecureText TakeTypedPassword(QLineEdit* edit) {
    SecureText taken;
    if (edit == nullptr) return taken;
    QString typed = edit->text();
    // setText, unlike clear, also drops the edit's undo history of the typed keys;
    // afterwards `typed` is the only holder of its buffer, so wiping it wipes the text.
    edit->setText(QString());
    QByteArray utf8 = typed.toUtf8();
    taken.assign(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    sodium_memzero(utf8.data(), static_cast<std::size_t>(utf8.size()));
    if (!typed.isEmpty()) {
        sodium_memzero(typed.data(), static_cast<std::size_t>(typed.size()) * sizeof(QChar));
    }
    return taken;
}

}  // namespace core
