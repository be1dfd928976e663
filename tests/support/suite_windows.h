#pragma once
// The window suites of the folders below the start-up run their windows without it:
// each test gets services of its own holding what those windows rely on (message
// boxes, button pictures, help shown as its template's dialog) and the dialog
// templates of the resource scripts they open, so the suite links its folder's
// libraries and not the start-up, which installs the whole program's.
#include <QFile>
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "platform/resource_script.h"
#include "platform/ui/control_classes.h"
#include "platform/ui/dialog.h"
#include "platform/ui/help_reference.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/pictures.h"
#include "platform/ui/window_services.h"
#include "resources/pictures/pictures.h"

namespace testing_support {

class SuiteWindowServices {
public:
    // `scripts`: files of resources/ as the program holds them (":/kivrolen/<name>");
    // `registerControls`: the folder's own control classes, made known before them.
    explicit SuiteWindowServices(std::initializer_list<const char*> scripts, void (*registerControls)() = nullptr) {
        platform::InstallMessageBoxWindows();
        platform::SetPictureSource(pictures::DrawPicture);
        // The book's help dialogs add only their shadows to the template.
        platform::SetHelpPresenter([](QWidget* owner, const std::string& resourceName) {
            platform::Dialog help(owner, resourceName);
            help.execute();
        });
        if (registerControls != nullptr) registerControls();
        std::string text;
        for (const char* script : scripts) text += std::string("#include \"") + script + "\"\n";
        platform::ParseResult parsed =
            platform::ParseResourceScript(text, "suite.rc", platform::IsControlClassRegistered, ReadScript);
        if (parsed.script) services_.resources = std::move(*parsed.script);
        else ADD_FAILURE() << parsed.error;
    }

private:
    static std::optional<std::string> ReadScript(const std::string& name) {
        QFile file(":/kivrolen/" + QString::fromStdString(name));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return file.readAll().toStdString();
    }

    platform::WindowServices services_;
};

}  // namespace testing_support
