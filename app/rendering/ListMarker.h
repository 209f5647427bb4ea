#pragma once
// The marker in front of a list item: a task box, a number with its dot, or a bullet, drawn in a box
// at the start of the item's first line with its baseline on that line's baseline. Main thread only.
#include "text/MDBlock.h"

#include <QFont>
#include <QString>

class QPainter;

namespace parlane {

class ListMarker {
public:
    enum class Kind { Task, Number, Bullet };

    ListMarker() = default;

    // A task box, ticked or not.
    static ListMarker task(bool checked, qreal fontSize);
    // "7.", right-aligned in its box so that the dots line up.
    static ListMarker number(qint64 value, qreal fontSize);
    // "•", centred in its box.
    static ListMarker bullet(qreal fontSize);
    // The marker of item `position` of `list`: its task box, else its number, else a bullet.
    static ListMarker forItem(const MDBlock& list, qsizetype position, qreal fontSize);

    Kind kind() const { return m_kind; }
    bool isChecked() const { return m_checked; }
    qreal fontSize() const { return m_fontSize; }
    // The number with its dot, or the bullet; empty for a task box.
    const QString& text() const { return m_text; }
    // What the marker reads as: "Fait" or "À faire" for a task box, else its text.
    QString accessibleName() const;
    // The design symbol a task marker draws.
    QString symbolName() const;
    // The marker in a copied text, as the copy commands write list items: "7. " or "• ".
    const QString& copyText() const { return m_copyText; }

    // The width of the marker's own box: 0.95 × the font size (plus 2) for a task box, at least
    // 1.4 × for a number, exactly 0.9 × for a bullet.
    qreal boxWidth() const;
    QFont font() const;
    // Draws the marker in the box starting at `left`, `boxWidth` wide, on the text baseline `baseline`.
    void paint(QPainter& painter, qreal left, qreal boxWidth, qreal baseline) const;

    bool operator==(const ListMarker&) const = default;

private:
    ListMarker(Kind kind, qreal fontSize)
        : m_kind(kind)
        , m_fontSize(fontSize) {}

    Kind m_kind = Kind::Bullet;
    qreal m_fontSize = 14;
    bool m_checked = false;
    QString m_text;
    QString m_copyText;
};

} // namespace parlane
