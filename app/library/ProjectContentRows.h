#pragma once
// A read-only list of fixed-height rows painted by one widget, sized to hold them all (its scroll
// area scrolls it): only the rows in the exposed rectangle are drawn, so a project with hundreds of
// conversations or a thousand files appears at once. Subclasses paint a row and may act on a click.
#include <QWidget>

namespace parlane {

class ProjectContentRows : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 30;

    explicit ProjectContentRows(QWidget* parent = nullptr);

    virtual int count() const = 0;
    // The row under `position`, or -1.
    int rowAt(const QPoint& position) const;
    QRect rowRect(int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    virtual void paintRow(QPainter& painter, const QRect& rect, int row, bool hovered) const = 0;
    // A click on `row`; nothing by default.
    virtual void activate(int row);
    virtual bool isActionable() const { return false; }
    // Called by subclasses when their rows changed.
    void rowsChanged();

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_hovered = -1;
};

} // namespace parlane
