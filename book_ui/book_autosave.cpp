/*
 * Turns reported changes into delayed calls of the save function through one single-shot timer.
 * bookChanged starts the timer and saveWhenFree runs when it fires. While a Hold lives,
 * saveWhenFree sets due_ instead of saving, and the last Hold to end starts the timer again.
 */
#include "book_ui/book_autosave.h"

#include <algorithm>

namespace book_ui {

BookAutosave::BookAutosave(std::function<void()> save, std::chrono::milliseconds interval)
    : save_(std::move(save)), interval_(interval) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &BookAutosave::saveWhenFree);
}

BookAutosave::~BookAutosave() = default;

BookAutosave* BookAutosave::Current() { return platform::BoundPartIfAny<BookAutosave>(); }

void BookAutosave::NoteChange() {
    if (BookAutosave* current = Current()) current->bookChanged();
}

void BookAutosave::bookChanged() {
    if (timer_.isActive() || due_) return;  // the save on its way takes this change too
    std::chrono::milliseconds wait{0};
    if (sinceSave_.isValid()) {
        // With an interval of 1000 ms, a change 300 ms after the last save began waits 700 ms; one
        // after 1500 ms waits 0.
        wait = std::max(std::chrono::milliseconds{0}, interval_ - std::chrono::milliseconds(sinceSave_.elapsed()));
    }
    timer_.start(wait);
}

void BookAutosave::saveWhenFree() {
    if (holds_ > 0) {
        due_ = true;
        return;
    }
    due_ = false;
    sinceSave_.start();
    save_();
}

void BookAutosave::released() {
    if (due_ && !timer_.isActive()) timer_.start(0);
}

BookAutosave::Hold::Hold() : held_(Current()) {
    if (held_) ++held_->holds_;
}

BookAutosave::Hold::~Hold() {
    if (held_ && --held_->holds_ == 0) held_->released();
}

}  // namespace book_ui
