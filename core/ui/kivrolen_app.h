#pragma once
// The application: registers the stored object types, makes sure one copy runs,
// loads the settings that must exist before any window, creates the main window and
// runs the message loop with the accelerators. It always exits with 0.

#include <memory>

#include "core/card_file.h"
#include "program/book_start.h"
#include "program/program_state.h"

namespace core {

class KivrolenApp {
public:
    // The program: makes the QApplication and its services, then execute().
    static int Run(int argc, char** argv);
    // The start-up (see ARCHITECTURE.md) and the message loop, inside an existing
    // QApplication; `ahead` is begun once the book's lock is held, or dropped.
    int execute(std::unique_ptr<program::BookReading> ahead = std::make_unique<program::BookReading>());

    bool FirstInstance = false;

private:
    // The window program's state; going with the application, it wipes the book's
    // key and a password not yet in force.
    program::ProgramState state_;
    // The book once the windows saved it and went.
    std::unique_ptr<CardFile> finishedBook_;
};

}  // namespace core
