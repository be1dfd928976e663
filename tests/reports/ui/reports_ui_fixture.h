#pragma once
// What the report window tests share: a fresh current directory and the print
// settings of a new run.
#include <QComboBox>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "reports/print_options.h"
#include "reports/report_template.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_driver.h"

namespace reports_ui_test {

class ReportsUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        reports::RegisterReportStoredTypes();
        directory_.emplace();
    }
    void TearDown() override { directory_.reset(); }

    testing_driver::TestDriver driver_;
    std::optional<testing_support::TempWorkDir> directory_;
};

inline QComboBox* Combo(testing_driver::DialogHandle& d, int id) {
    auto* box = qobject_cast<QComboBox*>(d.control(id));
    EXPECT_NE(box, nullptr);
    return box;
}

}  // namespace reports_ui_test
