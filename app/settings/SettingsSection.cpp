/*
 * Lays out one titled group of settings rows: header label, card, then a footer label if there is
 * text for it. Both row builders wrap their widget in a row and hand it to appendRow(), which
 * keeps the row list and the divider list in step. Hiding a row and clearing the rows rely on that
 * pairing, so rows should enter the card through appendRow() alone.
 */
#include "settings/SettingsSection.h"

#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "design/Hairline.h"
#include "design/TokenLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace parlane {

SettingsSection::SettingsSection(const QString& header, const QString& footer, QWidget* parent)
    : QWidget(parent)
    , m_header(new TokenLabel(ColorRole::text, DesignTokens::font(FontRole::headline), this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_header->setPlainText(header);
    m_header->setContentsMargins(rowMargin, 0, 0, 0);
    column->addWidget(m_header);

    auto* body = new QWidget;
    m_rows = new QVBoxLayout(body);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_card = new CardFrame(body, cardPadding, this);
    column->addWidget(m_card);

    // An empty footer creates no label at all, so m_footer keeps its null default and the column
    // has no spare gap.
    if (!footer.isEmpty()) {
        m_footer = new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::micro), this);
        m_footer->setPlainText(footer);
        m_footer->setWordWrap(true);
        m_footer->setContentsMargins(rowMargin, 0, rowMargin, 0);
        column->addWidget(m_footer);
    }
}

QWidget* SettingsSection::addRow(const QString& label, QWidget* control) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(rowMargin, 4, rowMargin, 4);
    line->setSpacing(12);
    auto* text = new TokenLabel(ColorRole::text, DesignTokens::font(FontRole::body), row);
    text->setPlainText(label);
    // The buddy ties the label to the control, so a mnemonic in the label would move focus there.
    text->setBuddy(control);
    line->addWidget(text, 1);
    line->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    // A control that already has an accessible name keeps it; the label is only the fallback.
    if (control->accessibleName().isEmpty()) {
        control->setAccessibleName(label);
    }
    return appendRow(row);
}

QWidget* SettingsSection::addWidget(QWidget* widget, Qt::Alignment alignment) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(rowMargin, 4, rowMargin, 4);
    line->addWidget(widget, 0, alignment);
    return appendRow(row);
}

// The first row gets no divider, so there is one divider fewer than rows: three rows give two, and
// divider 1 stands above row 2.
QWidget* SettingsSection::appendRow(QWidget* row) {
    row->setMinimumHeight(rowMinHeight);
    if (!m_rowWidgets.isEmpty()) {
        auto* divider = new Hairline;
        m_rows->addWidget(divider);
        m_dividers.append(divider);
    }
    m_rows->addWidget(row);
    m_rowWidgets.append(row);
    return row;
}

void SettingsSection::clearRows() {
    // Hidden at once because deleteLater() waits for the event loop, and the old rows would
    // otherwise stay visible beside the new ones. The loop runs over a joined copy of both lists.
    for (QWidget* widget : m_rowWidgets + m_dividers) {
        m_rows->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
    m_rowWidgets.clear();
    m_dividers.clear();
}

void SettingsSection::setCardShown(bool shown) {
    m_card->setHidden(!shown);
}

void SettingsSection::setRowShown(QWidget* row, bool shown) {
    // Ignores a row that is not in the list, for instance one dropped by clearRows(). Passing this
    // check also proves the list is not empty, which first() below needs.
    if (!m_rowWidgets.contains(row)) {
        return;
    }
    row->setHidden(!shown);
    // A divider stands above a shown row that follows another shown row.
    bool earlierShown = !m_rowWidgets.first()->isHidden();
    // isHidden() reads the row's own flag, so this works before the window is shown. With rows
    // hidden, shown, shown, divider 0 is hidden because nothing shown precedes it, and divider 1
    // is shown.
    for (qsizetype index = 1; index < m_rowWidgets.size(); ++index) {
        const bool rowShown = !m_rowWidgets.at(index)->isHidden();
        m_dividers.at(index - 1)->setHidden(!(rowShown && earlierShown));
        earlierShown = earlierShown || rowShown;
    }
}

} // namespace parlane
