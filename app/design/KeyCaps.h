#pragma once
// Keys drawn as keycaps, in a line: each key a small rounded cap with its name in the code font and
// the accent colour, on `surface` with a `borderStrong` outline and a heavier lower edge; a word
// between alternatives ("et") in `muted`. Sized to its content; follows the appearance.
#include <QString>
#include <QStringList>
#include <QWidget>

namespace parlane {

class KeyCaps : public QWidget {
    Q_OBJECT

public:
    static constexpr int capHeight = 19;
    static constexpr int capMinWidth = 20;
    static constexpr int capPadding = 6;
    static constexpr int capGap = 3;
    static constexpr int separatorGap = 6;

    // `keys` pressed together, or alternatives when `separator` names the word between them.
    explicit KeyCaps(const QStringList& keys, const QString& separator = {}, QWidget* parent = nullptr);

    const QStringList& keys() const { return m_keys; }
    const QString& separator() const { return m_separator; }
    // The frame of each cap, in the widget's coordinates.
    QRectF capRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QFont keyFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal capWidth(const QString& key) const;
    qreal separatorWidth() const;

    QStringList m_keys;
    QString m_separator;
};

} // namespace parlane
