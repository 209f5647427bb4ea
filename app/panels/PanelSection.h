#pragma once
// One titled section of a side panel: the title as a section caption with an optional trailing view
// at the right, the content under it, 16 px side margins and 12 px above and below, and a hairline
// along the bottom edge, so consecutive sections are separated by one line.
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace parlane {

class PanelSection : public QWidget {
    Q_OBJECT

public:
    static constexpr int sideMargin = 16;
    static constexpr int verticalMargin = 12;
    // Between the header and the content, and between the content's own parts.
    static constexpr int spacing = 8;

    // `trailing` (may be null) is taken over by the section.
    explicit PanelSection(const QString& title, QWidget* trailing = nullptr, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QWidget* trailing() const { return m_trailing; }
    // The content column: callers add their views to it, in order.
    QVBoxLayout* content() const { return m_content; }
    // Adds `widget` to the content column, at the leading edge.
    void add(QWidget* widget);
    // Adds `widget` to the content column reaching `outset` px past the content's edges on both sides
    // (rows whose own margins line their text up with the section's). Height-for-width is kept.
    void addReaching(QWidget* widget, int outset);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QWidget* m_trailing;
    QVBoxLayout* m_content;
};

} // namespace parlane
