/*
 * Orders texts by comparing them letter by letter in folded form, and keeps a QListWidget in that
 * order by taking each newly inserted row out and putting it back at its place. A text comes
 * before a longer one that starts with it.
 */
#include "platform/ui/list_order.h"

#include <QListWidget>
#include <algorithm>

#include "platform/letter_case.h"

namespace platform {

bool ListOrderBefore(const QString& a, const QString& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](QChar x, QChar y) { return FoldedLetter(x.unicode()) < FoldedLetter(y.unicode()); });
}

int ListOrderPosition(const QStringList& items, const QString& item) {
    // upper_bound passes equal entries: "bee" joining "Ape" and "Bee" gets position 2.
    const auto at = std::upper_bound(items.begin(), items.end(), item, ListOrderBefore);
    return static_cast<int>(at - items.begin());
}

QStringList InListOrder(QStringList items) {
    std::stable_sort(items.begin(), items.end(), ListOrderBefore);
    return items;
}

void KeepInListOrder(QListWidget* list) {
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list,
                     // Set while this list's entries are put back: their own insertions
                     // are in place already. Each list has its own.
                     [list, placing = false](const QModelIndex& parent, int first, int last) mutable {
        if (placing || parent.isValid()) return;
        placing = true;
        QList<QListWidgetItem*> added;
        // Taken from the last row up, so the row numbers still to come stay right; prepend
        // restores the order of arrival, which equal entries keep.
        for (int row = last; row >= first; --row) added.prepend(list->takeItem(row));
        for (QListWidgetItem* item : added) {
            QStringList texts;
            // Read anew for each item, since the one placed before it has shifted the rows.
            for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
            list->insertItem(ListOrderPosition(texts, item->text()), item);
        }
        placing = false;
    });
}

}  // namespace platform
