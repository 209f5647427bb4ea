#pragma once
// An upper-case caption above a group, in `fontMicro` with a little tracking, across the full width.
// Too long for its width (a count at its end in a narrow panel), it goes on a second line.
#include <QString>
#include <QWidget>

namespace parlane {

class SectionCaption : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal tracking = 0.5;

    explicit SectionCaption(const QString& text, QWidget* parent = nullptr);

    // The text as drawn: in capitals, whatever the case given.
    QString displayedText() const { return m_displayed; }

    static constexpr int maxLines = 2;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    static QFont captionFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_displayed;
};

} // namespace parlane
