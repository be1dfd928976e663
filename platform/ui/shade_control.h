#pragma once
// Shade controls: panels, group boxes and lines. Before it paints, a shade asks the
// windows it sits in for its background colour; the first that answers decides, and
// without an answer it keeps the standard look.
#include <QColor>
#include <QWidget>
#include <optional>

namespace platform {

class ShadeControl;

// Implemented by windows that colour their shades.
class ShadeColorProvider {
public:
    virtual std::optional<QColor> shadeColor(const ShadeControl* shade) = 0;

protected:
    ~ShadeColorProvider() = default;
};

class ShadeControl : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Panel, Group, HorizontalLine, VerticalLine };

    ShadeControl(Kind kind, const QString& caption, QWidget* parent);
    Kind kind() const { return kind_; }
    QString caption() const { return caption_; }
    // The colour its windows give it now, if any.
    std::optional<QColor> requestColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    QString caption_;
};

}  // namespace platform
