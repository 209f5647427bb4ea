#include "design/PlainText.h"

#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace parlane {

QString PlainText::toolTip(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    // Always rich text, escaped: the tooltip then never depends on whether the text looks like HTML.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString PlainText::menuText(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return doubled;
}

void PlainText::setLabelText(QLabel* label, const QString& text) {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

void PlainText::setToolTip(QWidget* widget, const QString& text) {
    widget->setToolTip(toolTip(text));
}

} // namespace parlane
