#pragma once
// The marker in front of a list item: a task box, a number with its dot, or a bullet. It is as tall
// as one line of the item's text, with its baseline on that line's baseline. Main thread only.
#include <QString>
#include <QWidget>

#include <optional>

namespace parlane {

class ListMarker : public QWidget {
    Q_OBJECT

public:
    enum class Kind { Task, Number, Bullet };

    // A task box, ticked or not.
    static ListMarker* task(bool checked, qreal fontSize, QWidget* parent = nullptr);
    // "7." right-aligned in a box at least 1.4 × the font size wide, so the dots line up.
    static ListMarker* number(qint64 value, qreal fontSize, QWidget* parent = nullptr);
    // "•" centred in a box 0.9 × the font size wide.
    static ListMarker* bullet(qreal fontSize, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    bool isChecked() const { return m_checked; }
    QString text() const { return m_text; }
    // The design symbol a task marker draws.
    QString symbolName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ListMarker(Kind kind, qreal fontSize, QWidget* parent);

    Kind m_kind;
    qreal m_fontSize;
    bool m_checked = false;
    QString m_text;
};

} // namespace parlane
