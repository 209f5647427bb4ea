#pragma once
// The follow-up prompts the server suggested for the last answer, as chips under it: the first three,
// each at most two lines; a click hands the prompt, unchanged, to the action. Main thread only.
#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace parlane {

// One suggestion: an arrow and the prompt, on a card-coloured rounded rectangle.
class FollowUpChip : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int paddingX = 11;
    static constexpr int paddingY = 7;
    static constexpr int spacing = 7;
    static constexpr int symbolSize = 10;
    static constexpr qreal radius = 10;
    static constexpr int maximumLines = 2;

    explicit FollowUpChip(const QString& prompt, QWidget* parent = nullptr);

    const QString& prompt() const { return m_prompt; }
    // The lines drawn when the chip is `width` wide: at most two, the second elided when cut.
    QStringList lines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal textWidth(int width) const;

    QString m_prompt;
};

class FollowUpChips : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumChips = 3;
    static constexpr int chipSpacing = 6;
    static constexpr int topSpacing = 2;

    FollowUpChips(const QStringList& suggestions, std::function<void(const QString&)> action,
                  QWidget* parent = nullptr);

    const QStringList& suggestions() const { return m_suggestions; }
    QList<FollowUpChip*> chips() const;

private:
    QStringList m_suggestions;
    std::function<void(const QString&)> m_action;
};

} // namespace parlane
