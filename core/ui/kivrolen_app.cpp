#include "core/ui/kivrolen_app.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "appearance/color_scheme.h"
#include "appearance/color_template.h"
#include "book_ui/idle_lock.h"
#include "book_ui/main_window.h"
#include "book_ui/program_services.h"
#include "book_ui/toc_window.h"
#include "book_ui/window_book_lock.h"
#include "core/book_options.h"
#include "core/card_file.h"
#include "core/data_file_format.h"
#include "core/ui/enter_password_dialog.h"
#include "core/ui/security_settings.h"
#include "entry_aids/pick_list.h"
#include "platform/ui/show_message.h"
#include "reports/report_template.h"
#include "platform/process_protection.h"
#include "platform/single_instance.h"
#include "program/side_files.h"
#include "platform/ui/accelerators.h"
#include "platform/ui/program_close.h"
#include "platform/ui/program_resources.h"
#include "platform/ui/secret_clipboard.h"
#include "platform/ui/session_end.h"
#include "platform/ui/window_services.h"
#include "program/book_start.h"

namespace core {

int KivrolenApp::Run(int argc, char** argv) {
    platform::ProtectProcess();
    // Its thread starts ahead of Qt, making room for the book's records.
    auto reading = std::make_unique<program::BookReading>();
    platform::WindowServices services;
    QApplication application(argc, argv);
    application.setApplicationName("kivrolen");
    if (!book_ui::InstallProgramServices()) return 0;
    KivrolenApp app;
    const int code = app.execute(std::move(reading));
    // The process's end takes the book's memory back: freeing a full book record by
    // record would cost more than all the rest of the exit. Held here to the end.
    static const CardFile* const finished = app.finishedBook_.release();
    static_cast<void>(finished);
    return code;
}

int KivrolenApp::execute(std::unique_ptr<program::BookReading> ahead) {
    // The close path and the session's end first: a signal during the start-up ends
    // the program too, writing nothing.
    platform::ProgramClose close;
    platform::SessionEnd sessionEnd([&close] { close.request(platform::CloseOrigin::Unattended); });
    // Takes a signal that came while no event loop ran.
    auto closed = [&close] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return close.requested();
    };

    // Stored object types, before anything is read: a stream names the types it holds.
    core::RegisterCoreStoredTypes();
    appearance::RegisterAppearanceStoredTypes();
    reports::RegisterReportStoredTypes();

    // One copy per user, so two never write the same book; the first loads the
    // settings its windows are built with.
    platform::SingleInstance instance("kivrolen");
    platform::BookLock bookLock;
    std::optional<book_ui::PasswordAskedFirst> askedFirst;  // until the book is read
    // Ended before the book's lock goes.
    std::unique_ptr<program::BookReading> reading = std::move(ahead);
    if (instance.first()) {
        FirstInstance = true;
        if (!instance.held()) {
            std::fprintf(stderr, "kivrolen: no lock file can be made; running without the check for "
                                 "another copy.\n");
        }
        // The book's own lock, whoever else writes it; then what killed saves left goes.
        std::error_code error;
        const std::string book = (std::filesystem::current_path(error) / core::DefaultBookName).string();
        // Nobody waits for the book's lock while its user types the password.
        askedFirst.emplace(book);
        if (closed()) return 0;
        if (book_ui::TakeWindowBookLock(bookLock, book, nullptr, "Kivrolen ends.") != book_ui::BookLockAnswer::Held) {
            return 0;
        }
        program::RemoveLeftoversOfCutSaves(book);
        platform::ShowKeptBoxes();
        // Without these files, or with damaged ones, the defaults hold, untold: the
        // window program has never shown a box for them.
        static_cast<void>(appearance::LoadColorScheme());
        static_cast<void>(core::LoadOptions());
        core::PutInForce(core::LoadSecuritySettings());
        // The book is read while the windows are built; one with a password is read
        // in its place, where the load's prompts can show.
        if (!askedFirst->asked()) reading->begin();
        else reading.reset();
    } else {
        reading.reset();
    }
    if (closed()) return 0;

    // The main window, which opens the book.
    std::unique_ptr<book_ui::MainWindow> frame;
    if (FirstInstance) {
        frame = std::make_unique<book_ui::MainWindow>("Kivrolen");
        if (!frame->setupWindow(reading.get())) return 0;
        frame->child()->keepBookLock(std::move(bookLock));
        askedFirst.reset();
        // Cut short, the start-up writes nothing: only the close path's save below writes.
        if (closed()) return 0;
    }

    // The accelerator table, without which the book's keys do nothing: the first
    // copy does not run without it.
    const platform::AcceleratorTable* hotkeys = platform::ProgramResources().acceleratorTable("HOTKEYS");
    if (frame && hotkeys == nullptr) {
        platform::ShowMessage(nullptr, "The accelerator table HOTKEYS cannot be loaded.", "ERROR",
                              platform::MessageIcon::Stop);
        return 0;
    }

    // A second copy says so and ends; the first runs until it is closed.
    if (!FirstInstance) {
        platform::ShowMessage(nullptr, "Program is already running.", "INFO", platform::MessageIcon::Information);
        return 0;
    }
    book_ui::MainWindow* window = frame.get();
    platform::Accelerators accelerators(*hotkeys, window, [window](int id) { window->command(id); });
    // A book with a password locks itself when the user has left it.
    book_ui::IdleLock idleLock(
        window, [] { return std::chrono::minutes(core::CurrentSecuritySettings().idleLockMinutes); },
        [] { return core::CurrentSecuritySettings().lockOnScreenLock; });
    QEventLoop loop;
    QObject::connect(&close, &platform::ProgramClose::readyToSave, &loop, &QEventLoop::quit);
    window->show();
    // Over the shown window, once the loop runs: copies a sync program left.
    QTimer::singleShot(0, window, [window] { window->child()->offerConflictCopies(); });
    loop.exec();
    // Every modal run has returned: everything is saved, each file that could not be
    // told while the window still owns the boxes, then the window goes.
    close.beginSave();
    finishedBook_ = window->child()->closeBook();
    frame.reset();
    // A password copied in this run leaves with it.
    platform::ProgramClipboard().clearSecret();
    return 0;
}

}  // namespace core
