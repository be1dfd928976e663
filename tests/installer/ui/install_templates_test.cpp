// Every control id the installation dialog's code relies on is in its template.
#include <gtest/gtest.h>

#include "installer/ui/install_dialog.h"
#include "installer/ui/installer_app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/program_resources.h"

namespace {

using namespace installer;

TEST(InstallTemplates, HoldEveryIdTheCodeUses) {
    ASSERT_TRUE(InstallInstallerServices());
    const platform::DialogTemplate* dialog = platform::ProgramResources().dialog("INSTALL_DLG");
    ASSERT_NE(dialog, nullptr);
    for (int id : {InstallDialog::MessageId, InstallDialog::TargetId, InstallDialog::ProgressId, platform::IdOk,
                   platform::IdCancel}) {
        EXPECT_NE(dialog->control(id), nullptr) << "no control " << id;
    }
}

}  // namespace
