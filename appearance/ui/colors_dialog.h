#pragma once
// "Colors" (COLORS_DLG): the user picks a palette colour for each slot of the colour
// scheme, and saves or loads the choices as named colour templates. The dialog works
// on a copy of the slot values; only OK hands them to the scheme.
#include <QWidget>
#include <functional>

#include "appearance/color_scheme.h"
#include "platform/ui/dialog.h"

class QListWidget;

namespace appearance {

inline constexpr int SlotList = 101;
inline constexpr int ColorList = 102;
inline constexpr int SaveTemplateButton = 295;
inline constexpr int LoadTemplateButton = 296;

class ColorsDialog : public platform::Dialog {
    Q_OBJECT
public:
    ColorsDialog(QWidget* owner, ColorScheme& scheme);

    const SlotValues& workingValues() const { return working_; }

    void command(int id) override;

protected:
    void setupWindow() override;
    void okPressed() override;

private:
    QListWidget* slotList() const;
    QListWidget* colorList() const;
    void showColorOfSelectedSlot();
    void takeSelectedColor();
    void saveTemplate();
    void loadTemplate();

    ColorScheme& scheme_;
    SlotValues working_;
};

// Runs the Colors dialog on the program's scheme. After OK the scheme holds the new
// values and `afterOk` (the table of contents taking the colours) runs; answers
// whether the dialog ended with OK.
bool ShowColorsDialog(QWidget* owner, const std::function<void()>& afterOk);

}  // namespace appearance
