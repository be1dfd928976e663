#pragma once
// Writes the book soon after each change reaches it, so that a crash, a power cut or
// a killed session loses nothing that was written back: at most one save a second,
// one save for a burst of changes. While a Hold lives (records are out of the book
// for a moment, another book is being opened) no save starts; one that fell due
// meanwhile follows the Hold's end.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>

#include "platform/state_binding.h"

namespace book_ui {

class BookAutosave : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds DefaultInterval{1000};

    explicit BookAutosave(std::function<void()> save, std::chrono::milliseconds interval = DefaultInterval);
    ~BookAutosave() override;

    // The program's, while one lives.
    static BookAutosave* Current();
    // A change reached the program's book (nothing when there is no autosave).
    static void NoteChange();

    void bookChanged();

    // Holds the autosave that lives when it is made.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        QPointer<BookAutosave> held_;
    };

private:
    void saveWhenFree();
    void released();

    std::function<void()> save_;
    std::chrono::milliseconds interval_;
    QTimer timer_;
    QElapsedTimer sinceSave_;
    bool due_ = false;
    int holds_ = 0;
    // Current() while it lives; a nested one (a test's) gives the outer one back.
    platform::PartBinding<BookAutosave> binding_{*this};
};

}  // namespace book_ui
