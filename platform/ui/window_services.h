#pragma once
// What every window of a program relies on, in one object its `main` owns (the window
// program, the installer, each window test binary): who shows message boxes and who
// answers them, the main window that owns boxes, the help presenter and viewer, the
// pictures, the control classes and their accessible objects, the resource script and
// the secret clipboard. It binds itself
// while it lives (platform/state_binding.h); a window used where none lives stops the
// program naming it. Installing one of its services replaces the last installed;
// a hook a test or a window sets for a while goes through a scoped installer.
#include <QImage>
#include <QPointer>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/resource_script.h"
#include "platform/state_binding.h"
#include "platform/ui/accessible_factory.h"
#include "platform/ui/control_classes.h"
#include "platform/ui/help_reference.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/pictures.h"
#include "platform/ui/secret_clipboard.h"
#include "platform/ui/show_message.h"

namespace platform {

class WindowServices {
public:
    WindowServices();
    ~WindowServices();
    WindowServices(const WindowServices&) = delete;
    WindowServices& operator=(const WindowServices&) = delete;

    // Keeps a scoped installer of another layer's hook (the book password's prompt)
    // for as long as the services live; the last kept goes first.
    void keep(std::shared_ptr<void> installer) { kept_.push_back(std::move(installer)); }

    BoxPresenter boxPresenter;
    BoxAnswers boxAnswers = BoxAnswers::User;
    bool modalRunsBarred = false;  // while a close or a lock ends the runs
    QWidget* mainWindow = nullptr;
    HelpPresenter helpPresenter;
    PictureSource pictureSource;
    std::map<int, QImage> pictureCache;
    std::map<std::string, ControlFactory> controlClasses;  // by folded name
    ResourceScript resources;
    QPointer<SecretClipboard> clipboard;  // made on first use, owned by the application
    QPointer<QWidget> helpViewer;         // the help file's window while it is open
    std::map<QString, AccessibleMaker> accessibleMakers;  // by class name

private:
    PartBinding<WindowServices> binding_{*this};
    // Messages that logic tells without a sink become boxes.
    ScopedMessagePresenter toBoxes_;
    std::vector<std::shared_ptr<void>> kept_;
};

// The services that live; one must.
inline WindowServices& Services() { return BoundPart<WindowServices>(); }

// One service set for a while (a test's box presenter, a window's hook); the value
// before is back after.
template <typename Value>
class ScopedService {
public:
    ScopedService(Value WindowServices::*member, Value value)
        : member_(member), previous_(std::exchange(Services().*member, std::move(value))) {}
    ~ScopedService() { Services().*member_ = std::move(previous_); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    Value WindowServices::*member_;
    Value previous_;
};

}  // namespace platform
