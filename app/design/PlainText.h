#pragma once
// Text from outside (server, models, the owner) is shown as plain text, never as markup or mnemonics.
// Screens go through these helpers instead of setting such text on widgets themselves.
#include <QString>

class QLabel;
class QWidget;

namespace parlane {

class PlainText {
public:
    // A tooltip that shows `text` verbatim: Qt would otherwise render a text that looks like HTML.
    static QString toolTip(const QString& text);
    // A menu or button text with "&" doubled, so no character becomes a mnemonic.
    static QString menuText(const QString& text);
    // Sets `text` on `label` as plain text.
    static void setLabelText(QLabel* label, const QString& text);
    // Sets `text` as the tooltip of `widget`, verbatim; an empty text removes the tooltip.
    static void setToolTip(QWidget* widget, const QString& text);
};

} // namespace parlane
