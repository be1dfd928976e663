/*
 * A change starts a single-shot timer. Its timeout saves, or marks the save as due while a Hold
 * lives, and the last Hold's end starts the timer again.
 */
#include "book_ui/book_autosave.h"

#include <algorithm>

namespace book_ui {

namespace {
BookAutosave* current = nullptr;
int holds = 0;
}  // namespace

BookAutosave::BookAutosave(std::function<void()> save, std::chrono::milliseconds interval)
    : save_(std::move(save)), interval_(interval) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &BookAutosave::saveWhenFree);
    current = this;
}

BookAutosave::~BookAutosave() {
    if (current == this) current = nullptr;
}

BookAutosave* BookAutosave::Current() { return current; }

void BookAutosave::NoteChange() {
    if (current != nullptr) current->bookChanged();
}

void BookAutosave::bookChanged() {
    if (timer_.isActive() || due_) return;  // the save on its way takes this change too
    std::chrono::milliseconds wait{0};
    if (sinceSave_.isValid()) {
        // With an interval of 1000 ms and a save begun 300 ms ago the wait is 700 ms; after 1500
        // ms it is 0.
        wait = std::max(std::chrono::milliseconds{0}, interval_ - std::chrono::milliseconds(sinceSave_.elapsed()));
    }
    timer_.start(wait);
}

void BookAutosave::saveWhenFree() {
    if (holds > 0) {
        due_ = true;
        return;
    }
    due_ = false;
    // Restarted before the save runs, so the interval counts from the start of each save.
    sinceSave_.start();
    save_();
}

void BookAutosave::released() {
    if (due_ && !timer_.isActive()) timer_.start(0);
}

BookAutosave::Hold::Hold() { ++holds; }

BookAutosave::Hold::~Hold() {
    if (--holds == 0 && current != nullptr) current->released();
}

}  // namespace book_ui
