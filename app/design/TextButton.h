#pragma once
// A plain text button: its title in one font and colour role, no frame, a pointing cursor, dimmed
// while pressed. The title is drawn verbatim ("&" is no mnemonic).
#include "design/DesignTokens.h"

#include <QAbstractButton>
#include <QString>

namespace parlane {

class TextButton : public QAbstractButton {
    Q_OBJECT

public:
    TextButton(const QString& title, const QFont& font, ColorRole color, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QFont m_font;
    ColorRole m_color;
};

} // namespace parlane
