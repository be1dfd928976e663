// Every control id the installer's windows' code relies on is in their templates.
#include <gtest/gtest.h>

#include <vector>

#include "installer/ui/install_dialog.h"
#include "installer/ui/installer_app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/program_resources.h"

namespace {

using namespace installer;

TEST(InstallTemplates, HoldEveryIdTheCodeUses) {
    ASSERT_TRUE(InstallInstallerServices());
    struct Row {
        const char* dialog;
        std::vector<int> ids;
    };
    const Row rows[] = {
        {"INSTALL_DLG", {InstallDialog::MessageId, InstallDialog::TargetId, InstallDialog::ProgressId, platform::IdOk,
                         platform::IdCancel}},
        // The welcome window's code answers only its two buttons.
        {"MAIN1_DLG", {platform::IdOk, platform::IdCancel}},
    };
    for (const Row& row : rows) {
        const platform::DialogTemplate* dialog = platform::ProgramResources().dialog(row.dialog);
        ASSERT_NE(dialog, nullptr) << row.dialog;
        for (int id : row.ids) EXPECT_NE(dialog->control(id), nullptr) << row.dialog << ": no control " << id;
    }
}

}  // namespace
