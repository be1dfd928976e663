// The close path on the whole program: a signal in any state ends every modal run,
// saves and returns 0, and nothing of the book or its side files is lost.
#include <signal.h>

#include <QApplication>
#include <algorithm>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <map>
#include <gtest/gtest.h>

#include "book_ui/main_window.h"
#include "book_ui/program_services.h"
#include "book_ui/toc_record_page.h"
#include "book_ui/toc_window.h"
#include "core/card_file.h"
#include "core/data_file_format.h"
#include "core/ui/enter_password_dialog.h"
#include "core/ui/kivrolen_app.h"
#include "platform/book_lock.h"
#include "platform/ui/show_message.h"
#include "platform/single_instance.h"
#include "platform/ui/control_id.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/modal_observer.h"
#include "platform/ui/program_close.h"
#include "tests/core/book_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"
#include "tests/support/book_outcomes.h"

namespace {

using namespace book_ui;
namespace fs = std::filesystem;

// What happens once a modal run of that name has started.
struct Step {
    // Compared with the name the observer is given, for instance "OPTIONS_DLG"; a step whose name
    // does not turn up stays at the front and holds back those after it.
    std::string modal;
    std::function<void(QDialog*)> action;
};

// Runs the steps on the program's modal runs as they start, and notes every run.
class ModalScript : public platform::ModalObserver {
public:
    explicit ModalScript(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {}

    // Only the front step is compared, so steps run strictly in order. A run with another name is
    // noted in `seen` and otherwise left to itself, which means that an unexpected dialog nobody
    // answers would keep the program waiting.
    void modalStarted(QDialog* dialog, const std::string& name) override {
        seen.push_back(name);
        if (steps_.empty() || steps_.front().modal != name) return;
        // Taken out before the pop, which destroys the step it lives in. Popping now rather than
        // after the action lets a dialog opened by that action find the next step at the front.
        auto action = std::move(steps_.front().action);
        steps_.pop_front();
        // Posted with no delay, so the action runs from the event loop and not in the middle of
        // starting the dialog. The dialog is the context object: if it is destroyed first, the
        // action is dropped instead of getting a dangling pointer.
        QTimer::singleShot(0, dialog, [dialog, action] { action(dialog); });
    }
    // True once the last step's dialog has started, which is a little before its action has run.
    bool done() const { return steps_.empty(); }

    std::vector<std::string> seen;

private:
    std::deque<Step> steps_;
    // Declared last on purpose: members are destroyed in reverse order, so observing ends before
    // the steps and the names that modalStarted uses are gone.
    platform::ScopedModalObserver observing_{this};
};

// Has the signature of a step's action but ignores the dialog: the signal goes to the whole
// program, whatever is open.
void Terminate(QDialog*) { raise(SIGTERM); }

// The cast is unchecked, so this fits only runs that are a platform::Dialog. Message boxes are
// answered through their own class instead.
std::function<void(QDialog*)> Command(int id) {
    return [id](QDialog* dialog) { static_cast<platform::Dialog*>(dialog)->command(id); };
}

// Sets the text and then goes on with `then` in the same call. Where the id is no line edit the
// text is skipped but `then` still runs, so the test fails on its results and does not hang.
std::function<void(QDialog*)> Type(int id, const QString& text, std::function<void(QDialog*)> then) {
    return [id, text, then](QDialog* dialog) {
        if (auto* edit = qobject_cast<QLineEdit*>(platform::FindControl(dialog, id))) edit->setText(text);
        then(dialog);
    };
}

// The window the program runs, once it is on screen.
MainWindow* ShownWindow() {
    auto* window = qobject_cast<MainWindow*>(platform::MainWindow());
    // A window that exists but is not visible yet counts as none, so no command is sent before the
    // user could have given it.
    return window != nullptr && window->isVisible() ? window : nullptr;
}

// Runs `start` on the program's window once it shows.
void WhenShown(std::function<void(MainWindow&)> start) {
    // The tests call this before they make the KivrolenApp, when there is no window to connect to,
    // hence the polling. The timer belongs to the application object and starts to fire once an
    // event loop runs.
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, start] {
        if (MainWindow* window = ShownWindow()) {
            // Given up before `start` is called, since `start` may open a dialog and come back
            // only when that has ended. deleteLater is needed because this is the timer's own
            // slot.
            poll->deleteLater();
            start(*window);
        }
    });
    poll->start(10);
}


// These numbers work both on the main window and on the detail pages: IdSearch is sent to the
// window in "Search" and to the pages in "Search over the pages".
constexpr int IdSearch = 113, IdPrint = 117, IdAbout = 119, IdLoad = 137, IdSort = 139, IdColors = 147,
              IdFilters = 260, IdOptions = 267;
constexpr int FirstRecord = TocRecordPage::FirstButton;

// One place the program can be in when the signal comes. `start` is run on the shown window, and
// `steps` then lead from dialog to dialog until the last one raises SIGTERM; with no steps,
// `start` has to see to the signal itself.
struct CloseCase {
    const char* state;
    std::function<void(MainWindow&)> start;
    std::vector<Step> steps;  // the signal comes in the last one
    bool edited;              // the detail pages were open with an edit
};

std::function<void(MainWindow&)> Run(int id) {
    return [id](MainWindow& window) { window.command(id); };
}

// The detail pages of the first record with its User Name edited, then `then`.
Step Pages(std::function<void(QDialog*)> then) { return {"DETAIL_DLG", Type(212, "edited", std::move(then))}; }

// A row reads as a path. "a template name" sends IdColors to the window, answers COLORS_DLG with
// command 295 and raises the signal once RPT_SAVE has started, so two runs are open, one over the
// other, when the close begins. The rows with true go through the detail pages and leave an edited
// User Name behind, which the close has to save.
const CloseCase CloseCases[] = {
    {"the table of contents", [](MainWindow&) { raise(SIGTERM); }, {}, false},
    {"a help dialog",
     [](MainWindow& window) { QTest::mousePress(window.child(), Qt::RightButton, Qt::NoModifier, QPoint(3, 3)); },
     {{"134", Terminate}}, false},
    {"About", Run(IdAbout), {{"ABOUT_DLG", Terminate}}, false},
    {"Options", Run(IdOptions), {{"OPTIONS_DLG", Terminate}}, false},
    {"Set Password",
     Run(IdOptions),
     {{"OPTIONS_DLG", [](QDialog* d) { Command(107)(d); Command(108)(d); }}, {"PASSWORD_DLG", Terminate}},
     false},
    {"Colors", Run(IdColors), {{"COLORS_DLG", Terminate}}, false},
    {"a template name", Run(IdColors), {{"COLORS_DLG", Command(295)}, {"RPT_SAVE", Terminate}}, false},
    {"Sort", Run(IdSort), {{"SORT_DLG", Terminate}}, false},
    {"Filters", Run(IdFilters), {{"FILTERS_DLG", Terminate}}, false},
    {"Search", Run(IdSearch), {{"SEARCH_DLG", Terminate}}, false},
    {"a message box", Run(IdSearch), {{"SEARCH_DLG", Type(100, "nowhere", Command(1))}, {"MESSAGE_BOX", Terminate}},
     false},
    {"Print options", Run(IdPrint), {{"PRINT_OPT", Terminate}}, false},
    {"the font dialog", Run(IdPrint), {{"PRINT_OPT", Command(292)}, {"CHOOSE_FONT", Terminate}}, false},
    {"the file-open dialog", Run(IdLoad), {{"FILE_OPEN", Terminate}}, false},
    {"the pop-up menu",
     [](MainWindow& window) {
         // The menu has no step in the script, so the signal is put on a timer. It has to be armed
         // first, as the call below may hold until the menu is gone.
         QTimer::singleShot(100, [] { raise(SIGTERM); });
         window.child()->showQuickMenu(FirstRecord, QPoint(10, 10));
     },
     {}, false},
    {"the detail pages", Run(FirstRecord), {Pages(Terminate)}, true},
    {"the calendar", Run(FirstRecord), {Pages(Command(142)), {"CALENDAR", Terminate}}, true},
    {"the generator", Run(FirstRecord), {Pages(Command(231)), {"GENERATE_DLG", Terminate}}, true},
    {"Lists", Run(FirstRecord), {Pages(Command(234)), {"CATEGORIES_DLG", Terminate}}, true},
    {"Search over the pages", Run(FirstRecord), {Pages(Command(IdSearch)), {"SEARCH_DLG", Terminate}}, true},
    {"a box over the pages", Run(FirstRecord), {Pages(Command(138)), {"MESSAGE_BOX", Terminate}}, true},
    {"a help dialog over the pages",
     Run(FirstRecord),
     {Pages([](QDialog* d) { QTest::mousePress(d, Qt::RightButton, Qt::NoModifier, QPoint(d->width() / 2, 3)); }),
      {"133", Terminate}},
     true},
};

// Used by TEST_P and by TEST_F alike. The TEST_F tests below run without a parameter and must not
// call GetParam.
class ProgramCloseTest : public ::testing::TestWithParam<CloseCase> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(book_ui::InstallProgramServices()); }

    void SetUp() override {
        // Comes before the first CardFile is made and saved.
        core::RegisterCoreStoredTypes();
        core::CardFile book(true, false, 1);
        // Two records with the User Name "me", so an edit is visible as a changed name in exactly
        // one of them and a lost record as a count below 2.
        for (const char* site : {"Bank", "Shop"}) {
            auto record = std::make_unique<core::CardRecord>();
            record->Fields = {"95/12/31", site, "", "", "me", "secret", "", "", "", ""};
            ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
        }
        EXPECT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
        ASSERT_EQ(book.Status, core::CardFile::StatusIdle);
        // What saves killed in an earlier run left: the next run removes it.
        testing_support::WriteFileBytes(dir.file("DATA.dat.tmp-k1LLed"), testing_support::Bytes(4096, 1));
        testing_support::WriteFileBytes(dir.file("LIST1.cmb.tmp-Ab12Cd"), {1});
    }

    // The order of the two members matters: runtime is built from a path inside dir, so dir has to
    // exist first and is destroyed last.
    testing_support::TempWorkDir dir;
    testing_support::RuntimeDir runtime{dir.file("run")};
};

TEST_P(ProgramCloseTest, SigtermEndsEveryModalRunSavesAndReturnsZero) {
    const CloseCase& c = GetParam();
    // Script and start are in place before execute, which does not return until the program has
    // ended.
    ModalScript script(c.steps);
    WhenShown(c.start);
    core::KivrolenApp app;
    EXPECT_EQ(app.execute(), 0);
    EXPECT_TRUE(script.done()) << c.state;
    // A dialog still active here would mean that execute returned over an open modal run.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The close writes the options, the colours and both lists next to the book, even where the
    // run changed none of them.
    for (const char* name : {"kivrolen.opt", "color.lst", "LIST1.cmb", "LIST2.cmb", "DATA.dat"}) {
        EXPECT_TRUE(fs::is_regular_file(dir.file(name))) << name;
    }
    // Covers both kinds of leftovers: the two planted in SetUp, which the program has to remove,
    // and any its own saves might have made.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
    // A new CardFile reads the book back from disk, so the checks see what was really written and
    // not what the program had in memory.
    core::CardFile reread(true, false, 1);
    EXPECT_TRUE(testing_support::Loaded(reread.Load()));
    ASSERT_EQ(reread.Records.Count(), 2) << c.state;
    std::map<std::string, std::string> users;
    for (int i = 0; i < 2; ++i) {
        // Keyed by Locked Destination, so the order of the records in the file plays no part.
        users[reread.Records.At(i).Field(core::LockedDestinationField)] = reread.Records.At(i).Field(core::UserNameField);
    }
    // The pages showed the book's first record: its User Name is the edit.
    const auto edits = std::count_if(users.begin(), users.end(), [](const auto& u) { return u.second == "edited"; });
    // With an edit, one of the two names is "edited" and the other still "me"; 0 would mean that
    // the edit was lost, 2 that it reached the wrong record as well.
    EXPECT_EQ(edits, c.edited ? 1 : 0) << c.state;
    EXPECT_EQ(users.count("Bank") + users.count("Shop"), 2u);
}

INSTANTIATE_TEST_SUITE_P(EveryState, ProgramCloseTest, ::testing::ValuesIn(CloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& param) {
                             // gtest takes no spaces in a test name, so only letters and digits
                             // are kept: "the pop-up menu" becomes "thepopupmenu". Two states that
                             // differ only in other characters would clash.
                             std::string name;
                             for (const char* c = param.param.state; *c != '\0'; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

}  // namespace

namespace {

using testing_support::ReadFileBytes;

std::vector<std::string> FileNames(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename());
    // directory_iterator promises no order, and the lists are compared as a whole.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives an empty text for a dialog that is no message box, so a comparison fails instead of
// crashing.
std::string BoxText(QDialog* dialog) {
    auto* box = qobject_cast<platform::MessageBoxWindow*>(dialog);
    return box != nullptr ? box->request().text : std::string();
}

struct StartCase {
    const char* state;
    bool protectedBook;  // else no book at all
    const char* modal;
};

// Unlike the fixture above it prepares no book: the case decides whether there is one, as the two
// prompts at start depend on it.
class StartUpCloseTest : public ::testing::TestWithParam<StartCase> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(book_ui::InstallProgramServices()); }
    testing_support::TempWorkDir dir;
    testing_support::RuntimeDir runtime{dir.file("run")};
};

TEST_P(StartUpCloseTest, ASignalEndsTheProgramWritingNothing) {
    core::RegisterCoreStoredTypes();
    if (GetParam().protectedBook) {
        // The lowest limits keep the hashing quick, as the password is not even typed here.
        const auto verifier = *core::MakeVerifier(core::SecureText("Secret"), crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                                  crypto_pwhash_argon2id_MEMLIMIT_MIN);
        testing_support::WriteFileBytes(
            dir.file("DATA.dat"),
            booktest::FileBuilder().verifierBlock(true, verifier).signature().records({booktest::Card("25/01/01", {"Bank"})}).bytes);
    }
    // Listed after the book is written and before the program is made, so any difference later is
    // the program's doing.
    const std::vector<std::string> before = FileNames(dir.path());
    const auto bookBefore = GetParam().protectedBook ? ReadFileBytes(dir.file("DATA.dat")) : testing_support::Bytes{};

    ModalScript script({{GetParam().modal, Terminate}});
    core::KivrolenApp app;
    EXPECT_EQ(app.execute(), 0);
    EXPECT_TRUE(script.done());
    // The prompt asks once: no new prompt starts while the program closes.
    EXPECT_EQ(script.seen, std::vector<std::string>{GetParam().modal});
    // The password is asked for before the book's lock is taken; past it, only the
    // lock file is new: it is made once and stays.
    std::vector<std::string> expected = before;
    // Put at the front to keep the list sorted: '.' comes before the letters that the other names
    // begin with.
    if (!GetParam().protectedBook) expected.insert(expected.begin(), ".DATA.dat.lock");
    EXPECT_EQ(FileNames(dir.path()), expected);
    // The same names could still hide a rewritten book, so its bytes are compared too.
    if (GetParam().protectedBook) {
        EXPECT_EQ(ReadFileBytes(dir.file("DATA.dat")), bookBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Prompts, StartUpCloseTest,
                         ::testing::Values(StartCase{"Password", true, "ENTERPASS_DLG"},
                                           StartCase{"NoBookBox", false, "MESSAGE_BOX"}),
                         [](const auto& param) { return std::string(param.param.state); });

// A book that cannot be saved: a directory stands where it goes.
void BlockTheBook(const testing_support::TempDir& dir) {
    // The directory is not empty, so a plain remove cannot clear it and a rename cannot put a file
    // over it. The tests look for `inside` afterwards to show that the failed save left it alone.
    // Call this only once the window shows, since the program has to load the real book first.
    fs::remove(dir.file("DATA.dat"));
    fs::create_directories(dir.file("DATA.dat/inside"));
}

TEST_F(ProgramCloseTest, AnUnattendedCloseShowsNoBoxAndTheNextStartTellsWhatFailed) {
    std::string stderrText;
    {
        // A script without steps only takes notes, here to prove that no box was shown.
        ModalScript script({});
        WhenShown([this](MainWindow&) {
            BlockTheBook(dir);
            raise(SIGTERM);
            raise(SIGTERM);  // changes nothing: the close is under way
        });
        // Capturing starts before the program is made and is ended inside the scope, after
        // execute, so the whole run is covered.
        testing::internal::CaptureStderr();
        core::KivrolenApp app;
        EXPECT_EQ(app.execute(), 0);
        stderrText = testing::internal::GetCapturedStderr();
        EXPECT_EQ(script.seen, std::vector<std::string>{});
    }
    // With nobody there to read a box, the error goes to stderr; it is also kept for the next
    // start in this folder, which is checked further down. The exit code stays 0 all the same.
    EXPECT_NE(stderrText.find("kivrolen: ERROR: Error Saving data to a file!"), std::string::npos) << stderrText;
    EXPECT_TRUE(fs::is_directory(dir.file("DATA.dat/inside")));

    // A start in another book folder is not told of this book's failed save.
    {
        // Only the book folder changes for this start; the runtime folder is still the fixture's,
        // so a kept message would be found there if it were not tied to its book.
        testing_support::TempWorkDir elsewhere;
        ModalScript script({{"MESSAGE_BOX", [](QDialog*) { raise(SIGTERM); }}});
        core::KivrolenApp other;
        EXPECT_EQ(other.execute(), 0);
        // Only the new book's own "Cannot open the data file!" box.
        EXPECT_EQ(script.seen, std::vector<std::string>{"MESSAGE_BOX"});
    }

    // The next start in its own folder shows the box once, before anything else.
    std::string shown;
    // The first box ends the program, so `shown` can only hold the text of the box that comes
    // first.
    ModalScript script({{"MESSAGE_BOX", [&shown](QDialog* box) {
                             shown = BoxText(box);
                             raise(SIGTERM);
                         }}});
    // The obstacle is cleared and no book is left, so the program could also complain about that;
    // the kept message has to come before it.
    fs::remove_all(dir.file("DATA.dat"));
    core::KivrolenApp again;
    EXPECT_EQ(again.execute(), 0);
    EXPECT_EQ(shown, "Error Saving data to a file!\rIt is not a regular file");
}

// Every file the close saves has a directory in its place: E&xit tells each failure in
// a box over the window, in the order of the saves, and every directory stays.
TEST_F(ProgramCloseTest, AnExitTellsEveryFileItCouldNotSaveInTheOrderOfTheSaves) {
    // Listed in the order in which the close saves them; the expected texts below are built from
    // the same list.
    const char* const sideFiles[] = {"kivrolen.opt", "color.lst", "LIST1.cmb", "LIST2.cmb"};
    std::vector<std::string> shown;
    std::vector<Step> steps;
    // One step more than there are side files, for the book itself, which is saved last: five
    // boxes in all.
    for (std::size_t i = 0; i <= std::size(sideFiles); ++i) {
        steps.push_back({"MESSAGE_BOX", [&shown](QDialog* box) {
                             shown.push_back(BoxText(box));
                             // OK closes this box, after which the close goes on to the next save
                             // and its box.
                             static_cast<platform::MessageBoxWindow*>(box)->answer(platform::MessageResult::Ok);
                         }});
    }
    ModalScript script(steps);
    // Capturing by reference is fine here, as sideFiles lives until the test ends and the callback
    // runs inside execute.
    WhenShown([&](MainWindow& window) {
        for (const char* name : sideFiles) {
            fs::remove(dir.file(name));
            fs::create_directories(dir.file(name) + "/inside");
        }
        BlockTheBook(dir);
        window.command(116);  // E&xit
    });
    core::KivrolenApp app;
    EXPECT_EQ(app.execute(), 0);
    EXPECT_TRUE(script.done());
    std::vector<std::string> expected;
    for (const char* name : sideFiles) expected.push_back(std::string(name) + " could not be written: it is not a regular file");
    expected.push_back("Error Saving data to a file!\rIt is not a regular file");
    EXPECT_EQ(shown, expected);
    for (const char* name : sideFiles) EXPECT_TRUE(fs::is_directory(dir.file(name) + "/inside")) << name;
    EXPECT_TRUE(fs::is_directory(dir.file("DATA.dat/inside")));
}

// The box of the user's own exit is ended by the signal and no other follows it. Since nobody
// answered it, its message counts as untold and is kept, unlike one answered with OK.
TEST_F(ProgramCloseTest, ASignalEndsTheBoxOfAnExitAndASecondOneChangesNothing) {
    ModalScript script({{"MESSAGE_BOX", [](QDialog*) {
                             raise(SIGTERM);
                             raise(SIGTERM);
                         }}});
    WhenShown([this](MainWindow& window) {
        BlockTheBook(dir);
        window.command(116);  // E&xit
    });
    core::KivrolenApp app;
    EXPECT_EQ(app.execute(), 0);
    EXPECT_TRUE(script.done());
    // One name only: the box was neither repeated nor followed by another for the same failure.
    EXPECT_EQ(script.seen, std::vector<std::string>{"MESSAGE_BOX"});
    EXPECT_TRUE(fs::is_directory(dir.file("DATA.dat/inside")));

    // Nobody read the box the signal ended: the next start shows it.
    std::string shown;
    // The first script is still alive, but its steps are used up, so only this one acts on the
    // box.
    ModalScript next({{"MESSAGE_BOX", [&shown](QDialog* box) {
                           shown = BoxText(box);
                           raise(SIGTERM);
                       }}});
    core::KivrolenApp again;
    EXPECT_EQ(again.execute(), 0);
    EXPECT_EQ(shown, "Error Saving data to a file!\rIt is not a regular file");
}

}  // namespace

namespace {

// The user's own close asks as Esc would: a record the pages cannot take keeps them
// open when the user says No, and the program goes on; a signal then ends it.
TEST_F(ProgramCloseTest, TheUsersCloseStopsWhenTheDetailPagesKeepTheUser) {
    // Starts as false, so the test also fails if the delayed check below does not run at all.
    bool keptOpen = false;
    // The new record gets a User Name but no Locked Destination, so the pages cannot take it. The
    // close is asked for through their parent, the main window, as if the user had closed it while
    // the pages were open.
    ModalScript script({{"DETAIL_DLG",
                         Type(212, "nobody",
                              [](QDialog* pages) { qobject_cast<MainWindow*>(pages->parentWidget())->requestClose(); })},
                        {"MESSAGE_BOX", [&keptOpen](QDialog* box) {
                             static_cast<platform::MessageBoxWindow*>(box)->answer(platform::MessageResult::No);
                             // Looked at a little later, when the box has gone: a modal widget
                             // that is still active must then be the pages, and Closing has to be
                             // false again. The signal follows in the same callback, because
                             // otherwise the program would go on running.
                             QTimer::singleShot(100, [&keptOpen] {
                                 keptOpen = QApplication::activeModalWidget() != nullptr && !MainWindow::Closing();
                                 raise(SIGTERM);
                             });
                         }}});
    WhenShown([](MainWindow& window) { window.command(131); });  // Ne&w
    core::KivrolenApp app;
    EXPECT_EQ(app.execute(), 0);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(keptOpen);
    core::CardFile reread(true, false, 1);
    EXPECT_TRUE(testing_support::Loaded(reread.Load()));
    EXPECT_EQ(reread.Records.Count(), 2);  // the record without a Locked Destination is not taken
}

}  // namespace

namespace {

// A signal racing a click: the close has begun when the click arrives. Whatever the
// button would open answers Cancel at once, and the program saves and ends.
struct RaceCase {
    const char* button;
    int id;
    bool onPages;  // a button of the detail pages, else of the table of contents
};

// Takes the signal, and waits until its close has begun.
void SignalAndWaitForTheClose() {
    // raise comes back before the close has been requested, so events are processed by hand until
    // it has. Without the wait, the click that follows could still win the race. Needs a running
    // program, as Current is dereferenced.
    raise(SIGTERM);
    while (!platform::ProgramClose::Current()->requested()) QCoreApplication::processEvents();
}

// Some ids stand here twice, once for the window and once for the pages, such as 131, 122 and 123.
// The prefix "Pages" keeps the test names apart, as gtest wants them unique.
const RaceCase RaceCases[] = {
    {"Load", IdLoad, false},       {"Search", IdSearch, false},   {"Print", IdPrint, false},
    {"About", IdAbout, false},     {"Sort", IdSort, false},       {"Colors", IdColors, false},
    {"Filters", IdFilters, false}, {"Options", IdOptions, false}, {"New", 131, false},
    {"Record", FirstRecord, false}, {"NextSpread", 110, false},   {"PreviousSpread", 111, false},
    {"FirstSpread", 122, false},   {"LastSpread", 123, false},    {"Exit", 116, false},
    {"PagesDeleteLeft", 112, true}, {"PagesSearch", 113, true},   {"PagesFindNext", 115, true},
    {"PagesPrintRight", 118, true}, {"PagesFirst", 122, true},    {"PagesLast", 123, true},
    {"PagesNew", 131, true},       {"PagesNext", 135, true},      {"PagesPrevious", 136, true},
    {"PagesDeleteRight", 138, true}, {"PagesTodayLeft", 140, true}, {"PagesTodayRight", 141, true},
    {"PagesCalendarLeft", 142, true}, {"PagesCalendarRight", 143, true}, {"PagesTableOf", 144, true},
    {"PagesPrintLeft", 150, true}, {"PagesGenerateLeft", 231, true}, {"PagesLists", 234, true},
    {"PagesGenerateRight", 245, true},
};

class SignalRaceTest : public ::testing::TestWithParam<RaceCase> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(book_ui::InstallProgramServices()); }

    // The same two records as for the close tests, but without the planted leftovers, which have
    // no part in the race.
    void SetUp() override {
        core::RegisterCoreStoredTypes();
        core::CardFile book(true, false, 1);
        for (const char* site : {"Bank", "Shop"}) {
            auto record = std::make_unique<core::CardRecord>();
            record->Fields = {"95/12/31", site, "", "", "me", "secret", "", "", "", ""};
            ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
        }
        ASSERT_TRUE(testing_support::Written(book.Save(core::BookPassword())));
    }

    testing_support::TempWorkDir dir;
    testing_support::RuntimeDir runtime{dir.file("run")};
};

TEST_P(SignalRaceTest, AClickAfterTheSignalOpensNothingAndTheBookIsSaved) {
    const RaceCase& c = GetParam();
    std::vector<Step> steps;
    // For a button of the pages the signal must come after they have opened, so it is raised in
    // their step; raised earlier, the pages would not open at all.
    if (c.onPages) {
        steps.push_back({"DETAIL_DLG", [id = c.id](QDialog* pages) {
                             SignalAndWaitForTheClose();
                             Command(id)(pages);
                         }});
    }
    ModalScript script(steps);
    WhenShown([&c](MainWindow& window) {
        if (c.onPages) {
            window.command(FirstRecord);
            // Nothing more to do here: the command has opened the pages, and the step above sent
            // both the signal and the click.
            return;
        }
        SignalAndWaitForTheClose();
        window.command(c.id);
    });
    core::KivrolenApp app;
    EXPECT_EQ(app.execute(), 0);
    EXPECT_TRUE(script.done());
    // Nothing opened after the close began.
    EXPECT_EQ(script.seen, c.onPages ? std::vector<std::string>{"DETAIL_DLG"} : std::vector<std::string>{});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    core::CardFile reread(true, false, 1);
    EXPECT_TRUE(testing_support::Loaded(reread.Load()));
    // A lower bound, because a case may leave a new record behind. For the delete buttons it shows
    // that both records are still there, the question having been answered with Cancel.
    EXPECT_GE(reread.Records.Count(), 2);
}

INSTANTIATE_TEST_SUITE_P(EveryButton, SignalRaceTest, ::testing::ValuesIn(RaceCases),
                         [](const ::testing::TestParamInfo<RaceCase>& param) { return std::string(param.param.button); });

}  // namespace

namespace {

// The book's password is asked for before the window program takes the book's lock, and
// only once: while its user types, a command may still change the book.
TEST(WindowBookPassword, IsAskedOnceAndBeforeTheBooksLock) {
    // A plain TEST has no suite set-up, so the services are installed here.
    ASSERT_TRUE(book_ui::InstallProgramServices());
    testing_support::TempWorkDir dir;
    testing_support::RuntimeDir runtime{dir.file("run")};
    core::RegisterCoreStoredTypes();
    const auto verifier = *core::MakeVerifier(core::SecureText("Secret"), crypto_pwhash_argon2id_OPSLIMIT_MIN,
                                              crypto_pwhash_argon2id_MEMLIMIT_MIN);
    testing_support::WriteFileBytes(
        dir.file("DATA.dat"),
        booktest::FileBuilder().verifierBlock(true, verifier).signature().records({booktest::Card("25/01/01", {"Bank"})}).bytes);
    bool lockFreeWhileTyping = false;
    // Stays at -1 if the window never shows, which cannot be mistaken for an empty book.
    int records = -1;
    ModalScript script({{"ENTERPASS_DLG", [&](QDialog* prompt) {
                             // Stands in for a command line program that wants the book while the
                             // prompt is open. Getting the lock as Held shows that the window
                             // program has not taken it yet.
                             platform::BookLock command;
                             lockFreeWhileTyping = command.take(dir.file("DATA.dat"), platform::BookWriter::CommandLine,
                                                                {}) == platform::BookLock::Outcome::Held;
                             // Given back before OK, since the program takes the lock itself once
                             // the password is accepted.
                             command.release();
                             QWidget* edit = platform::FindControl(prompt, core::EnterPasswordEdit);
                             edit->setFocus();
                             QTest::keyClicks(edit, "Secret");
                             Command(platform::IdOk)(prompt);
                         }}});
    WhenShown([&records](MainWindow& window) {
        // Read from the book in the window: a count of 1 means that the typed password opened it
        // and its single record was loaded.
        records = window.child()->book().Records.Count();
        raise(SIGTERM);
    });
    core::KivrolenApp app;
    EXPECT_EQ(app.execute(), 0);
    EXPECT_TRUE(lockFreeWhileTyping);
    EXPECT_EQ(script.seen, std::vector<std::string>{"ENTERPASS_DLG"});
    EXPECT_EQ(records, 1);
}

}  // namespace
