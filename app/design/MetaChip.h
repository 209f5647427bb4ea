#pragma once
// A small metadata label: symbol and text in the secondary colour, with a tooltip (the text itself when
// no help is given).
#include <QString>
#include <QWidget>

#include <optional>

namespace parlane {

class MetaChip : public QWidget {
    Q_OBJECT

public:
    MetaChip(const QString& systemImage, const QString& text,
             const std::optional<QString>& help = std::nullopt, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_systemImage;
    QString m_text;
    std::optional<QString> m_help;
};

} // namespace parlane
