#pragma once
// One choice of a filter popover: a selection mark (a check box, or a radio button when `radio`), an
// optional symbol, the title and an optional second line that wraps onto as many lines as it needs.
// The whole row takes the click; it is filled with `surface2` under the pointer. Its state is set by
// its owner, never by the click itself.
#include <QAbstractButton>
#include <QString>

#include <functional>
#include <optional>

namespace parlane {

class OptionRow : public QAbstractButton {
    Q_OBJECT

public:
    struct Spec {
        QString title;
        std::optional<QString> subtitle;
        std::optional<QString> systemImage;
        bool selected = false;
        bool radio = false;
        std::function<void()> action;
        std::optional<QString> toolTip;
    };

    static constexpr int markWidth = 16;
    static constexpr int spacing = 8;
    static constexpr int insetX = 8;
    static constexpr int insetY = 5;

    explicit OptionRow(Spec spec, QWidget* parent = nullptr);

    const Spec& spec() const { return m_spec; }
    bool isSelected() const { return m_spec.selected; }
    void setSelected(bool selected);
    bool isHovering() const { return m_hovering; }

    // The symbol of the selection mark.
    static QString markSymbol(bool selected, bool radio);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void nextCheckState() override {}

private:
    qreal textLeft() const;

    Spec m_spec;
    bool m_hovering = false;
};

} // namespace parlane
