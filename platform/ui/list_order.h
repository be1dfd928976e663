#pragma once
// The order of the platform's sorted list boxes and drop-downs: letter case ignored
// (a to z only, as everywhere in the program), otherwise character by character. An
// entry joins a list after the entries equal to it.
#include <QString>
#include <QStringList>

class QListWidget;

namespace platform {

bool ListOrderBefore(const QString& a, const QString& b);
// Where `item` joins `items`, which are in list order.
int ListOrderPosition(const QStringList& items, const QString& item);
// The items in list order; equal ones keep their order.
QStringList InListOrder(QStringList items);
// Keeps a list box in list order, whatever adds to it.
void KeepInListOrder(QListWidget* list);

}  // namespace platform
