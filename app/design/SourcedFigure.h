#pragma once
// A labelled figure: a muted label, the value (already formatted by the caller) large on one line
// with digits of equal width, and optionally where it comes from on up to two lines. A changed value
// rolls in upward.
#include <QString>
#include <QWidget>

#include <optional>

namespace parlane {

class SourcedFigure : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal roll READ roll WRITE setRoll)

public:
    static constexpr qreal valuePixelSize = 15;
    static constexpr qreal minimumScale = 0.7;
    static constexpr int spacing = 2;
    static constexpr int sourceMaxLines = 2;

    SourcedFigure(const QString& label, const QString& value,
                  const std::optional<QString>& source = std::nullopt, QWidget* parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString& value);
    std::optional<QString> source() const { return m_source; }
    void setSource(const std::optional<QString>& source);

    // The scale the value is drawn at in the current width: 1 down to 0.7, below which it is elided.
    qreal valueScale() const;
    // Lines the widget draws: label, value and, with a source, its lines.
    int lineCount() const;

    // Progress of the value's roll-in, 0 to 1.
    qreal roll() const { return m_roll; }
    void setRoll(qreal roll);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList sourceLines(int width) const;
    void updateAccessibleName();

    QString m_label;
    QString m_value;
    QString m_previousValue;
    std::optional<QString> m_source;
    qreal m_roll = 1;
};

} // namespace parlane
