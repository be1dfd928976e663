/*
 * Drives the colours dialog and the dialogs it opens for saving, loading and deleting templates.
 * Clicks and keys change a working copy of the slot values, and only OK passes that copy to the
 * current scheme and calls the caller back. Template files follow another rule: a save or delete
 * is written at once and stays even if the colours dialog is then cancelled. Because the dialogs
 * are modal, a test sets up handlers and message answers before the action that opens them, and
 * the handlers run inside that action.
 */
#include "appearance/ui/colors_dialog.h"

#include <QApplication>
#include <QListWidget>

#include "tests/appearance/ui/appearance_ui_fixture.h"

namespace {

using namespace appearance;
using namespace appearance_ui_test;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageResult;
using testing_driver::DialogHandle;

// Most tests use Run and check the scheme, the files and the messages afterwards; tests of the
// load dialog can use WorkingValuesAfterLoad to get just the resulting values.
class ColorsDialogTest : public AppearanceUiTest {
protected:
    // Runs the dialog as the table of contents does; counts the calls after OK.
    bool Run(std::function<void(DialogHandle&)> actions) {
        // The handler has to be in place before the dialog is shown, since the call that shows it
        // returns only when it has ended. Settling first makes sure that keys and focus checks
        // apply to this dialog.
        driver_.onDialog("COLORS_DLG", [actions = std::move(actions)](DialogHandle& d) {
            Settle(d);
            actions(d);
        });
        // The result is true after OK and false after Cancel, and the callback should run only in
        // the first case.
        return ShowColorsDialog(nullptr, [this] { ++reactions_; });
    }

    static ColorsDialog* Colors(DialogHandle& d) { return qobject_cast<ColorsDialog*>(d.dialog()); }

    // Opens the dialog, runs "LOAD TEMPLATE" with these actions, and answers the working
    // values that follow; the dialog then ends with Cancel.
    SlotValues WorkingValuesAfterLoad(std::function<void(DialogHandle&)> onLoad) {
        SlotValues working{};
        Run([&](DialogHandle& d) {
            driver_.onDialog("RPT_LOAD", std::move(onLoad));
            d.click(LoadTemplateButton);
            // The click returns once the load dialog has closed, so its effect can be read here.
            // The values are copied out while the colours dialog is still open, as it cannot be
            // asked after Run returns.
            working = Colors(d)->workingValues();
            d.click(platform::IdCancel);
        });
        return working;
    }

    // Counts how often the caller was told of a change: once after OK, not at all after Cancel.
    int reactions_ = 0;
};

TEST_F(ColorsDialogTest, OpensOnSlotZeroWithItsColourSelected) {
    // Differs from the slot's default of 15, so the selected colour has to come from the current
    // scheme.
    CurrentColorScheme().values[0] = 5;
    EXPECT_FALSE(Run([](DialogHandle& d) {
        QListWidget* slotNames = List(d, SlotList);
        QListWidget* colors = List(d, ColorList);
        ASSERT_EQ(slotNames->count(), ColorSlotCount);
        for (int slot = 0; slot < ColorSlotCount; ++slot) {
            EXPECT_EQ(slotNames->item(slot)->text().toStdString(), ColorSlotNames[static_cast<std::size_t>(slot)]);
        }
        EXPECT_EQ(SelectedRow(slotNames), 0);
        EXPECT_EQ(QApplication::focusWidget(), slotNames);
        ASSERT_EQ(colors->count(), PaletteSize);
        EXPECT_EQ(SelectedRow(colors), 5);
        EXPECT_EQ(colors->visualItemRect(colors->item(3)).height(), 12);
        // Both lists show whole entries only: none is drawn cut at the bottom.
        for (QListWidget* list : {slotNames, colors}) {
            // The height inside the frame has to be a whole multiple of the row height, so the
            // division leaves no remainder.
            EXPECT_EQ((list->height() - 2 * list->frameWidth()) % list->sizeHintForRow(0), 0);
        }
        d.click(platform::IdCancel);
    }));
}

TEST_F(ColorsDialogTest, AColourChosenWithTheMouseIsTheSchemesAfterOk) {
    EXPECT_TRUE(Run([](DialogHandle& d) {
        QListWidget* slotNames = List(d, SlotList);
        QListWidget* colors = List(d, ColorList);
        // Choosing a slot does two things: it selects the slot's present colour, 11 by default
        // here, and moves the focus to the colour list so that the next key changes the colour.
        ClickRow(slotNames, TocSummaryButtonBackground);
        EXPECT_EQ(SelectedRow(colors), 11);
        EXPECT_EQ(QApplication::focusWidget(), colors);
        // The working value changes with the click itself, before OK.
        ClickRow(colors, 5);
        EXPECT_EQ(Colors(d)->workingValues()[TocSummaryButtonBackground], 5);
        // A click on the slot already selected brings the focus back to the colours too.
        slotNames->setFocus();
        ClickRow(slotNames, TocSummaryButtonBackground);
        EXPECT_EQ(SelectedRow(colors), 5);
        EXPECT_EQ(QApplication::focusWidget(), colors);
        d.click(platform::IdOk);
    }));
    SlotValues expected = DefaultSlotValues;
    expected[TocSummaryButtonBackground] = 5;
    EXPECT_EQ(CurrentColorScheme().values, expected);
    EXPECT_EQ(reactions_, 1);
}

// Traces both lists by keys. Down moves from slot 0 to slot 1 and hands the focus to the colours,
// where two Ups go from 11 to 9. Home in the slot list returns to slot 0, which shows its default
// of 15, and a later Home in the colour list sets that slot to 0. Slot 1 has to keep its 9 while
// slot 0 is edited.
TEST_F(ColorsDialogTest, TheKeyboardFollowsTheSameRules) {
    EXPECT_TRUE(Run([](DialogHandle& d) {
        QListWidget* slotNames = List(d, SlotList);
        QListWidget* colors = List(d, ColorList);
        d.press(Qt::Key_Down);
        EXPECT_EQ(SelectedRow(slotNames), 1);
        EXPECT_EQ(SelectedRow(colors), 11);
        EXPECT_EQ(QApplication::focusWidget(), colors);
        d.press(Qt::Key_Up);
        d.press(Qt::Key_Up);
        EXPECT_EQ(SelectedRow(colors), 9);
        EXPECT_EQ(Colors(d)->workingValues()[1], 9);
        // The focus has moved to the colours by now, so it must be set back before a key can reach
        // the slot list.
        d.focus(SlotList);
        d.press(Qt::Key_Home);
        EXPECT_EQ(SelectedRow(slotNames), 0);
        EXPECT_EQ(SelectedRow(colors), 15);
        EXPECT_EQ(QApplication::focusWidget(), colors);
        // A key that moves nothing still hands the focus on.
        d.focus(SlotList);
        d.press(Qt::Key_Home);
        EXPECT_EQ(QApplication::focusWidget(), colors);
        d.press(Qt::Key_Home);
        EXPECT_EQ(Colors(d)->workingValues()[0], 0);
        d.press(Qt::Key_Return);
    }));
    SlotValues expected = DefaultSlotValues;
    expected[0] = 0;
    expected[1] = 9;
    EXPECT_EQ(CurrentColorScheme().values, expected);
}

// OK reads the colour list's selection again for the current slot, slot 0 here, so a selection
// made without a click or key is not lost.
TEST_F(ColorsDialogTest, OkTakesTheSelectedColourOnceMore) {
    EXPECT_TRUE(Run([](DialogHandle& d) {
        // Selected by the program, not by a click or key in the list.
        List(d, ColorList)->setCurrentRow(4);
        d.click(platform::IdOk);
    }));
    EXPECT_EQ(CurrentColorScheme().values[0], 4);
}

TEST_F(ColorsDialogTest, CancelChangesNothingInMemoryOrOnDisk) {
    // An existing template file makes the check of unchanged bytes meaningful. The directory
    // listing at the end also shows that no colour file was written.
    StoreTemplates({{"Kept", Values(3, 1)}});
    const std::vector<char> before = FileBytes(ColorTemplatesFileName);
    // Escape and the Cancel button have to act alike; 0 stands for the button.
    for (int key : {static_cast<int>(Qt::Key_Escape), 0}) {
        EXPECT_FALSE(Run([key](DialogHandle& d) {
            ClickRow(List(d, SlotList), 3);
            ClickRow(List(d, ColorList), 6);
            if (key != 0) d.press(key);
            else d.click(platform::IdCancel);
        }));
    }
    EXPECT_EQ(CurrentColorScheme().values, DefaultSlotValues);
    EXPECT_EQ(reactions_, 0);
    EXPECT_EQ(FileBytes(ColorTemplatesFileName), before);
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{ColorTemplatesFileName});
}

// Saving: the working values under the typed name.

TEST_F(ColorsDialogTest, SaveStoresTheWorkingValuesUnderTheTypedName) {
    StoreTemplates({{"Zebra", Values(1, 1)}});
    EXPECT_FALSE(Run([this](DialogHandle& d) {
        // Slot 2 is changed first, so the stored template has to come from the working values and
        // not from the unchanged scheme.
        ClickRow(List(d, SlotList), 2);
        ClickRow(List(d, ColorList), 8);
        driver_.onDialog("RPT_SAVE", [](DialogHandle& name) {
            name.type(101, "Autumn");
            name.click(platform::IdOk);
        });
        d.click(SaveTemplateButton);
        d.click(platform::IdCancel);
    }));
    // The template is on disk although the colours dialog was cancelled, while the current scheme
    // still has its defaults. "Autumn" sorts before "Zebra", and a new name raises no question.
    ColorTemplateCollection stored = LoadColorTemplates().value;
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].name, "Autumn");
    SlotValues expected = DefaultSlotValues;
    expected[2] = 8;
    EXPECT_EQ(stored[0].values, expected);
    EXPECT_EQ(stored[1].name, "Zebra");
    EXPECT_TRUE(driver_.messages().empty());
    EXPECT_EQ(CurrentColorScheme().values, DefaultSlotValues);
}

TEST_F(ColorsDialogTest, SaveWithoutANameWritesNothing) {
    Run([this](DialogHandle& d) {
        // Two handlers under one name serve two openings, in the order they were given. The first
        // confirms an empty name, the second types a name but cancels; neither may create a file.
        driver_.onDialog("RPT_SAVE", [](DialogHandle& name) { name.click(platform::IdOk); });
        driver_.onDialog("RPT_SAVE", [](DialogHandle& name) {
            name.type(101, "Unwanted");
            name.click(platform::IdCancel);
        });
        d.click(SaveTemplateButton);
        d.click(SaveTemplateButton);
        d.click(platform::IdCancel);
    });
    EXPECT_TRUE(DirectoryEntries().empty());
    EXPECT_TRUE(driver_.messages().empty());
}

// "BLUE sky" and "Blue Sky" are the same name once letter case is ignored, so the dialog has to
// ask. No leaves the file byte for byte as it was; Yes stores the new values under the spelling
// typed last, still in second place after "Alpha".
TEST_F(ColorsDialogTest, ANameTakenInOtherLetterCaseIsReplacedOnlyOnYes) {
    const SlotValues old = Values(2, 3);
    for (MessageResult answer : {MessageResult::No, MessageResult::Yes}) {
        SCOPED_TRACE(answer == MessageResult::Yes ? "Yes" : "No");
        // Written anew in each round, so both answers start from the same file.
        StoreTemplates({{"Alpha", Values(0, 1)}, {"Blue Sky", old}});
        const std::vector<char> before = FileBytes(ColorTemplatesFileName);
        driver_.clearMessages();
        // The answer is queued before Run because the question appears, and is answered, while Run
        // is still going on.
        driver_.answerMessages({answer});
        QWidget* colorsDialog = nullptr;
        Run([this, &colorsDialog](DialogHandle& d) {
            // Kept only to compare with the owner of the question. The dialog has ended by then,
            // so the pointer must not be followed.
            colorsDialog = d.dialog();
            driver_.onDialog("RPT_SAVE", [](DialogHandle& name) {
                name.type(101, "BLUE sky");
                name.click(platform::IdOk);
            });
            d.click(SaveTemplateButton);
            d.click(platform::IdCancel);
        });
        ASSERT_EQ(driver_.messages().size(), 1u);
        const platform::BoxRequest& question = driver_.messages()[0];
        EXPECT_EQ(question.text, "Color Template with this name already exists. Do you want to replace it?");
        EXPECT_EQ(question.caption, "Question");
        EXPECT_EQ(question.icon, MessageIcon::Question);
        EXPECT_EQ(question.buttons, MessageButtons::YesNo);
        EXPECT_EQ(question.owner, colorsDialog);
        if (answer == MessageResult::No) {
            EXPECT_EQ(FileBytes(ColorTemplatesFileName), before);
        } else {
            ColorTemplateCollection stored = LoadColorTemplates().value;
            ASSERT_EQ(stored.size(), 2u);
            EXPECT_EQ(stored[1].name, "BLUE sky");
            EXPECT_EQ(stored[1].values, DefaultSlotValues);
        }
    }
}

TEST_F(ColorsDialogTest, AFailedSaveIsReported) {
    struct Case {
        const char* what;
        bool directoryInTheWay;
    };
    for (const Case& c : {Case{"a directory in the way", true}, Case{"a full disk", false}}) {
        SCOPED_TRACE(c.what);
        // Clears what the round before left, which may be a directory with contents.
        std::filesystem::remove_all(ColorTemplatesFileName);
        if (c.directoryInTheWay) {
            // A directory under the file's name cannot be replaced by a file, and the one inside
            // keeps it from being removed as an empty directory could be.
            std::filesystem::create_directories(std::filesystem::path(ColorTemplatesFileName) / "inside");
        } else {
            StoreTemplates({{"Old", Values(4, 1)}});
        }
        const std::vector<char> before = c.directoryInTheWay ? std::vector<char>{} : FileBytes(ColorTemplatesFileName);
        driver_.clearMessages();
        QWidget* colorsDialog = nullptr;
        Run([&](DialogHandle& d) {
            colorsDialog = d.dialog();
            driver_.onDialog("RPT_SAVE", [](DialogHandle& name) {
                name.type(101, "New");
                name.click(platform::IdOk);
            });
            if (c.directoryInTheWay) {
                d.click(SaveTemplateButton);
            } else {
                // The limit covers only the click that saves, so the test's own files and later
                // steps are not affected.
                FullDisk full;
                d.click(SaveTemplateButton);
            }
            d.click(platform::IdCancel);
        });
        ASSERT_EQ(driver_.messages().size(), 1u);
        EXPECT_EQ(driver_.messages()[0].text, "Could not save the report to the disk!");
        EXPECT_EQ(driver_.messages()[0].caption, "ERROR");
        EXPECT_EQ(driver_.messages()[0].icon, MessageIcon::Information);
        EXPECT_EQ(driver_.messages()[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(driver_.messages()[0].owner, colorsDialog);
        // Only the full disk round has an old file to compare; the other has a directory under
        // that name.
        if (!c.directoryInTheWay) {
            EXPECT_EQ(FileBytes(ColorTemplatesFileName), before);
        }
    }
}

// Loading: a template's values become the working values, and only OK gives them to
// the scheme.

TEST_F(ColorsDialogTest, LoadPutsTheChosenTemplateIntoTheWorkingValues) {
    const SlotValues beta = Values(7, 1);
    StoreTemplates({{"alpha", Values(3, 2)}, {"Beta", beta}});
    // Cancel has to come first: the OK round leaves beta in the current scheme, and the cancelled
    // round expects to find the defaults there.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "then OK" : "then Cancel");
        bool ended = Run([this, &beta, confirm](DialogHandle& d) {
            QListWidget* slotNames = List(d, SlotList);
            QListWidget* colors = List(d, ColorList);
            // Moves away from slot 0, so the later check shows that loading brings the selection
            // back to it.
            ClickRow(slotNames, 5);
            driver_.onDialog("RPT_LOAD", [](DialogHandle& load) {
                QListWidget* names = List(load, 101);
                EXPECT_EQ(ListTexts(names), (std::vector<std::string>{"alpha", "Beta"}));
                EXPECT_EQ(SelectedRow(names), 0);
                ClickRow(names, 1);
                load.click(platform::IdOk);
            });
            d.click(LoadTemplateButton);
            EXPECT_EQ(Colors(d)->workingValues(), beta);
            EXPECT_EQ(SelectedRow(slotNames), 0);
            // Slot 0 of this template holds 7, so the colour list has to follow the loaded values,
            // not those shown before.
            EXPECT_EQ(SelectedRow(colors), beta[0]);
            // The window's focus, which it has again once it is active.
            EXPECT_EQ(d.dialog()->focusWidget(), colors);
            d.click(confirm ? platform::IdOk : platform::IdCancel);
        });
        EXPECT_EQ(ended, confirm);
        EXPECT_EQ(CurrentColorScheme().values, confirm ? beta : DefaultSlotValues);
    }
}

// Covers both ways to end without a template: Cancel, and OK with nothing selected. Slot 0 is set
// to 2 first, so a load that wrongly put the defaults back would be noticed.
TEST_F(ColorsDialogTest, LoadEndedWithoutAChoiceKeepsTheWorkingValues) {
    StoreTemplates({{"Only", Values(6, 1)}});
    Run([this](DialogHandle& d) {
        ClickRow(List(d, ColorList), 2);
        driver_.onDialog("RPT_LOAD", [](DialogHandle& load) { load.click(platform::IdCancel); });
        driver_.onDialog("RPT_LOAD", [](DialogHandle& load) {
            List(load, 101)->clearSelection();
            load.click(platform::IdOk);
        });
        d.click(LoadTemplateButton);
        d.click(LoadTemplateButton);
        SlotValues expected = DefaultSlotValues;
        expected[0] = 2;
        EXPECT_EQ(Colors(d)->workingValues(), expected);
        d.click(platform::IdCancel);
    });
}

// The first Delete is answered No and leaves the list and file alone. The second is answered Yes,
// removes "Beta" from both at once and selects row 0. The deletion stays on disk although the
// colours dialog ends with Cancel.
TEST_F(ColorsDialogTest, DeleteRemovesTheSelectedTemplateFromTheFileOnYes) {
    StoreTemplates({{"Alpha", Values(1, 1)}, {"Beta", Values(2, 1)}, {"Gamma", Values(3, 1)}});
    driver_.answerMessages({MessageResult::No, MessageResult::Yes});
    const SlotValues working = WorkingValuesAfterLoad([this](DialogHandle& d) {
        QListWidget* names = List(d, 101);
        ClickRow(names, 1);
        d.click(235);
        EXPECT_EQ(ListTexts(names).size(), 3u);
        EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
        d.click(235);
        EXPECT_EQ(ListTexts(names), (std::vector<std::string>{"Alpha", "Gamma"}));
        EXPECT_EQ(SelectedRow(names), 0);
        EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Alpha", "Gamma"}));
        ASSERT_EQ(driver_.messages().size(), 2u);
        for (const platform::BoxRequest& question : driver_.messages()) {
            EXPECT_EQ(question.text, "Do you want to Delete the selected item?");
            EXPECT_EQ(question.caption, "Question");
            EXPECT_EQ(question.icon, MessageIcon::Question);
            EXPECT_EQ(question.buttons, MessageButtons::YesNo);
            EXPECT_EQ(question.owner, d.dialog());
        }
        // OK takes the template now selected, not the one that held its place.
        ClickRow(names, 1);
        d.click(platform::IdOk);
    });
    // Values(3, 1) belong to "Gamma", which moved from row 2 to row 1. Values(2, 1) would mean
    // that the deleted "Beta" was still being looked up by its old position.
    EXPECT_EQ(working, Values(3, 1));
}

TEST_F(ColorsDialogTest, AFailedDeleteIsReportedAndTheFileKeepsTheTemplate) {
    StoreTemplates({{"Alpha", Values(1, 1)}, {"Beta", Values(2, 1)}});
    const std::vector<char> before = FileBytes(ColorTemplatesFileName);
    driver_.answerMessages({MessageResult::Yes});
    const SlotValues working = WorkingValuesAfterLoad([this, &before](DialogHandle& d) {
        QListWidget* names = List(d, 101);
        {
            // Only the rewrite of the file without "Alpha" meets the limit; the templates were
            // stored before it applied.
            FullDisk full;
            d.click(235);
        }
        // The first message is the question answered Yes, the second reports the failure.
        ASSERT_EQ(driver_.messages().size(), 2u);
        const platform::BoxRequest& failure = driver_.messages()[1];
        EXPECT_EQ(failure.text, "Could not save the template list to the disk! Item not deleted.");
        EXPECT_EQ(failure.caption, "ERROR");
        EXPECT_EQ(failure.icon, MessageIcon::Information);
        EXPECT_EQ(failure.owner, d.dialog());
        EXPECT_EQ(FileBytes(ColorTemplatesFileName), before);
        // The list now holds just "Beta" while the file keeps both templates. Row 0 is therefore
        // "Beta", and OK gives its Values(2, 1).
        EXPECT_EQ(ListTexts(names), std::vector<std::string>{"Beta"});
        EXPECT_EQ(SelectedRow(names), 0);
        d.click(platform::IdOk);
    });
    EXPECT_EQ(working, Values(2, 1));
}

// With no file the list is empty. Delete then has no selected item and raises no question, OK
// changes no working values, and none of this creates a template file.
TEST_F(ColorsDialogTest, DeleteWithNothingToDeleteAsksNothing) {
    const SlotValues working = WorkingValuesAfterLoad([](DialogHandle& d) {
        EXPECT_EQ(List(d, 101)->count(), 0);
        d.click(235);
        d.click(platform::IdOk);
    });
    EXPECT_EQ(working, DefaultSlotValues);
    EXPECT_TRUE(driver_.messages().empty());
    EXPECT_TRUE(DirectoryEntries().empty());
}

}  // namespace
