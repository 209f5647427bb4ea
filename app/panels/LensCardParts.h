#pragma once
// The parts the lens tab's two cards share: the frame (16 px sides, 12 px above and below, 8 px
// between parts, a transcript font size of 13 for the Markdown inside, a hairline along the bottom),
// the header (the kind's title on two lines and the model's chip, the card's button at the right),
// and the warning line (a triangle and a wrapped error text in `danger`).
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace parlane {

class CatalogStore;
class ElidedLabel;
class ModelChip;

class LensCardFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int sideMargin = 16;
    static constexpr int verticalMargin = 12;
    static constexpr int spacing = 8;
    static constexpr double markdownSize = 13;

    explicit LensCardFrame(QWidget* parent = nullptr);
    QVBoxLayout* column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_column;
};

class LensCardHeader : public QWidget {
    Q_OBJECT

public:
    LensCardHeader(const CatalogStore& catalog, QWidget* parent = nullptr);
    // The title, the model (none: no chip) and whether its mark breathes; `button` is taken over and
    // replaces the previous one (the same one is kept).
    void show(const QString& title, const std::optional<QString>& modelId, bool breathing);
    void setButton(QWidget* button);
    ElidedLabel* title() const { return m_title; }
    ModelChip* chip() const { return m_chip; }
    QWidget* button() const { return m_button; }

private:
    const CatalogStore& m_catalog;
    ElidedLabel* m_title;
    ModelChip* m_chip = nullptr;
    std::optional<QString> m_modelId;
    QWidget* m_button = nullptr;
    class QHBoxLayout* m_row;
    QVBoxLayout* m_titles;
};

class LensErrorLine : public QWidget {
    Q_OBJECT

public:
    explicit LensErrorLine(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ElidedLabel* m_label;
};

} // namespace parlane
