/*
 * Shows message boxes as modal windows and decides what happens to them when no user can answer.
 * The presenter installed here either runs a MessageBoxWindow or writes the message to standard
 * error and gives the safe answer; in NobodyKeep mode it also stores the box in the program
 * settings. ShowKeptBoxes takes the stored boxes of the current folder out again and shows them.
 */
#include "platform/ui/message_box_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QSettings>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>

#include "platform/ui/program_settings.h"

#include "platform/ui/dialog_units.h"
#include "platform/ui/modal_observer.h"
#include "platform/ui/window_services.h"

namespace platform {

namespace {
QStyle::StandardPixmap IconOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return QStyle::SP_MessageBoxInformation;
        case MessageIcon::Exclamation: return QStyle::SP_MessageBoxWarning;
        case MessageIcon::Stop: return QStyle::SP_MessageBoxCritical;
        case MessageIcon::Question: return QStyle::SP_MessageBoxQuestion;
    }
    return QStyle::SP_MessageBoxInformation;
}


constexpr const char* KeptBoxesKey = "close/keptBoxes";

void WriteToStandardError(const BoxRequest& request) {
    std::string text = request.text;
    // Each break character becomes a space, so the message stays on one line: "a\r\nb" comes out
    // as a, two spaces, b.
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    std::fprintf(stderr, "kivrolen: %s: %s\n", request.caption.c_str(), text.c_str());
}

// A kept box belongs to the book folder it came from (the program works in its book
// folder): another folder's start must not report this book's failed save.
void KeepForNextStart(const BoxRequest& request) {
    QSettings settings = ProgramSettings();
    QVariantList kept = settings.value(KeptBoxesKey).toList();
    // The order of these four strings is the stored form that ShowKeptBoxes reads back by
    // position: caption, text, icon number, folder.
    kept.append(QStringList{QString::fromStdString(request.caption), QString::fromStdString(request.text),
                            QString::number(static_cast<int>(request.icon)), QDir::currentPath()});
    settings.setValue(KeptBoxesKey, kept);
}

}  // namespace

// Starts with the safe answer, so a box that ends without a button pressed still has one.
MessageBoxWindow::MessageBoxWindow(const BoxRequest& request)
    : QDialog(request.owner), request_(request), result_(SafeAnswer(request.buttons)) {
    setObjectName("MESSAGE_BOX");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromStdString(request.caption));
    setFont(DialogFont(8, "MS Sans Serif"));
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(IconOf(request.icon)).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    QString text = QString::fromStdString(request.text);
    // The pair goes first; replacing single returns first would turn "\r\n" into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    auto* label = new QLabel(text, this);
    label->setObjectName("text");
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(text.size() > 60);
    // A lower bound only: a text 120 pixels wide asks for 120, one of 900 for 360, and it wraps if
    // it has more than 60 characters.
    label->setMinimumWidth(std::min(360, label->sizeHint().width()));

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addWidget(label, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto addButton = [&](const QString& caption, MessageResult answer, bool isDefault) {
        // Skips the ampersand: "&Yes" gives Y and "Cancel" gives C. Capitals are needed because
        // Qt's key codes for A to Z are the codes of the capital letters, and keyPressEvent
        // compares with those.
        const QChar letter = caption.at(caption.startsWith(u'&') ? 1 : 0).toUpper();
        letterAnswers_.push_back({letter.unicode(), answer});
        auto* button = new QPushButton(caption, this);
        button->setObjectName(caption);
        button->setDefault(isDefault);
        connect(button, &QPushButton::clicked, this, [this, answer] {
            result_ = answer;
            accept();
        });
        buttons->addWidget(button);
    };
    switch (request.buttons) {
        case MessageButtons::Ok: addButton("OK", MessageResult::Ok, true); break;
        case MessageButtons::YesNo:
            addButton("&Yes", MessageResult::Yes, true);
            addButton("&No", MessageResult::No, false);
            break;
        case MessageButtons::OkCancel:
            addButton("OK", MessageResult::Ok, true);
            addButton("Cancel", MessageResult::Cancel, false);
            break;
    }
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void MessageBoxWindow::answer(MessageResult result) {
    result_ = result;
    accept();
}

void MessageBoxWindow::keyPressEvent(QKeyEvent* event) {
    // As on the 16-bit platform, a button's letter alone answers with it (Y, N, O, C),
    // besides Alt with the letter.
    if ((event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier) {
        // Shift and the keypad flag were masked off, so Shift+Y still answers, while Ctrl+Y or a
        // letter no button has goes on to QDialog, which handles Enter and Esc.
        for (const auto& [letter, result] : letterAnswers_) {
            if (event->key() == letter) {
                answer(result);
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

void MessageBoxWindow::reject() {
    // Esc or the close box: the answer that changes nothing.
    result_ = SafeAnswer(request_.buttons);
    QDialog::reject();
}

void InstallMessageBoxWindows() {
    SetBoxPresenter([](const BoxRequest& request) {
        // Asked for each box rather than at installation, because SetBoxAnswers may change it at
        // any time, even while a box is open.
        if (Services().boxAnswers != BoxAnswers::User) {
            WriteToStandardError(request);
            if (Services().boxAnswers == BoxAnswers::NobodyKeep) KeepForNextStart(request);
            return SafeAnswer(request.buttons);
        }
        MessageBoxWindow box(request);
        NotifyModalStarted(&box, "MESSAGE_BOX");
        box.exec();
        // Ended by a signal during the save, before anyone read it.
        if (Services().boxAnswers == BoxAnswers::NobodyKeep) KeepForNextStart(request);
        return box.result();
    });
}

void SetBoxAnswers(BoxAnswers answers) { Services().boxAnswers = answers; }

void ShowKeptBoxes() {
    QSettings settings = ProgramSettings();
    const QVariantList kept = settings.value(KeptBoxesKey).toList();
    if (kept.isEmpty()) return;
    const QString here = QDir::currentPath();
    QVariantList shown;
    QVariantList others;
    // An entry goes to the others only if it has four parts and the last names another folder; one
    // with three parts, lacking a folder, is shown wherever the program starts.
    for (const QVariant& entry : kept) {
        const QStringList parts = entry.toStringList();
        (parts.size() == 4 && parts[3] != here ? others : shown).append(entry);
    }
    if (shown.isEmpty()) return;
    // Cleared and written before the first box opens, so a box that is kept again while these are
    // shown joins the remaining list and is not wiped out with the old one.
    if (others.isEmpty()) settings.remove(KeptBoxesKey);
    else settings.setValue(KeptBoxesKey, others);
    settings.sync();
    for (const QVariant& entry : shown) {
        const QStringList parts = entry.toStringList();
        if (parts.size() < 3) continue;
        const int icon = parts[2].toInt();
        // Relies on Information and Question being the lowest and highest values of MessageIcon; a
        // number outside them shows the information icon.
        const bool known = icon >= static_cast<int>(MessageIcon::Information) &&
                           icon <= static_cast<int>(MessageIcon::Question);
        ShowMessage(MainWindow(), parts[1].toStdString(), parts[0].toStdString(),
                    known ? static_cast<MessageIcon>(icon) : MessageIcon::Information);
    }
}

void Beep() { QApplication::beep(); }

}  // namespace platform
