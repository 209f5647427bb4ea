#pragma once
// The lines of one file section of the context panel ("Fichiers dans le contexte", "Pièces jointes",
// "Artefacts"), one under the other, `spacing` apart, painted by this one widget: a section of
// hundreds of files costs one widget, and only the lines on screen are shaped and drawn. A file whose
// detail goes under its name takes two lines; the list's height follows its width. Hovering a line
// shows its name as a tooltip; each line is one accessibility element.
#include "design/AccessibleItems.h"
#include "panels/FileLine.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace parlane {

class FileLineList : public QWidget, public AccessibleItems {
    Q_OBJECT

public:
    // The gap between two lines, the section's own.
    static constexpr int spacing = 8;

    explicit FileLineList(QList<FileLine> lines, QWidget* parent = nullptr);

    const QList<FileLine>& lines() const { return m_lines; }
    // Where line `index` is drawn.
    QRect lineRect(qsizetype index) const;
    // The line under `point`, if any.
    std::optional<qsizetype> lineAt(const QPoint& point) const;
    // The name of line `index` as drawn at the current width.
    QString displayedName(qsizetype index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    int accessibleItemCount() const override { return int(m_lines.size()); }
    Item accessibleItem(int index) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The tops of the lines at `width`, and the height they take, in `m_tops` for the current width.
    QList<int> topsAt(int width, int* height) const;

    QList<FileLine> m_lines;
    QList<int> m_tops;
    // The widest detail sets the narrowest width: measured once, when first asked.
    mutable std::optional<int> m_minimumWidth;
};

} // namespace parlane
