#pragma once
// A filter chip of the explorer's filter bar: its title, a count badge while `showsCount` and the count
// is above zero, and a down chevron, in the chip look (selected while the count is above zero). A
// click opens its popover below it, built afresh by `content`; another click, Escape or a click
// outside closes it. Choices in the popover take effect at once; it stays open for more.
#include "catalog/PopoverFrame.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>

#include <functional>

namespace parlane {

class FilterChip : public QAbstractButton {
    Q_OBJECT

public:
    using Content = std::function<QWidget*()>;

    static constexpr int spacing = 4;

    FilterChip(const QString& title, Content content, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    int count() const { return m_count; }
    void setCount(int count);
    bool showsCount() const { return m_showsCount; }
    void setShowsCount(bool shows);
    // Whether the badge is drawn.
    bool showsBadge() const { return m_showsCount && m_count > 0; }
    bool isSelected() const { return m_count > 0; }

    bool isOpen() const { return m_popover != nullptr; }
    void setOpen(bool open);
    // The open popover; null while closed.
    PopoverFrame* popover() const { return m_popover; }

    // The title alone at 0 or less; else the title, ", ", the count and " actif" ("s" unless 1).
    static QString accessibleText(const QString& title, int count);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void openChanged(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshAccessibleName();

    QString m_title;
    Content m_content;
    int m_count = 0;
    bool m_showsCount = true;
    QPointer<PopoverFrame> m_popover;
};

} // namespace parlane
