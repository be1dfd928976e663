/*
 * Presses keys on real Qt widgets and checks which command ids an accelerator table hands to its
 * callback. Both tests attach the same table to a window and gather the ids in a vector, so order
 * counts as well as value.
 */
#include "platform/ui/accelerators.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The first flag stands for Control: 0x21 (Page Up) gives 111 alone and 122 with Control held,
// 0x22 (Page Down) gives 110 and 123.
platform::AcceleratorTable Hotkeys() {
    return {"HOTKEYS",
            {{0x21, 111, false, false, false},
             {0x22, 110, false, false, false},
             {0x21, 122, true, false, false},
             {0x22, 123, true, false, false}}};
}

TEST(Accelerators, ReachTheWindowWhileAButtonHasTheFocus) {
    QWidget window;
    auto* button = new QPushButton("Search", &window);
    std::vector<int> commands;
    platform::Accelerators accelerators(Hotkeys(), &window, [&](int id) { commands.push_back(id); });
    window.show();
    QApplication::setActiveWindow(&window);
    button->setFocus();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    QTest::keyClick(button, Qt::Key_PageDown);
    QTest::keyClick(button, Qt::Key_PageUp);
    QTest::keyClick(button, Qt::Key_PageUp, Qt::ControlModifier);
    QTest::keyClick(button, Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(button, Qt::Key_PageDown, Qt::ShiftModifier);  // no such entry

    EXPECT_EQ(commands, (std::vector<int>{110, 111, 122, 123}));
    EXPECT_EQ(clicks, 0);
}

TEST(Accelerators, StayQuietWhileAModalDialogRuns) {
    QWidget window;
    std::vector<int> commands;
    platform::Accelerators accelerators(Hotkeys(), &window, [&](int id) { commands.push_back(id); });
    window.show();
    QDialog dialog(&window);
    // The zero timer fires only once exec() runs its event loop, so the key arrives while the
    // dialog is modal. accept() then lets exec() return.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(&window, Qt::Key_PageDown);
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(commands.empty());
}

}  // namespace
