#include "settings/SettingsSection.h"

#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "design/Hairline.h"
#include "design/PlainText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace parlane {

namespace {

void setForeground(QLabel* label, ColorRole role) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, DesignTokens::shared().color(role));
    label->setPalette(palette);
}

} // namespace

SettingsSection::SettingsSection(const QString& header, const QString& footer, QWidget* parent)
    : QWidget(parent)
    , m_header(new QLabel(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    PlainText::setLabelText(m_header, header);
    m_header->setContentsMargins(rowMargin, 0, 0, 0);
    column->addWidget(m_header);

    auto* body = new QWidget;
    m_rows = new QVBoxLayout(body);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    column->addWidget(new CardFrame(body, cardPadding, this));

    if (!footer.isEmpty()) {
        m_footer = new QLabel(this);
        PlainText::setLabelText(m_footer, footer);
        m_footer->setWordWrap(true);
        m_footer->setContentsMargins(rowMargin, 0, rowMargin, 0);
        column->addWidget(m_footer);
    }
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, &SettingsSection::applyTokens);
    applyTokens();
}

QWidget* SettingsSection::addRow(const QString& label, QWidget* control) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(rowMargin, 4, rowMargin, 4);
    line->setSpacing(12);
    auto* text = new QLabel(row);
    PlainText::setLabelText(text, label);
    text->setFont(DesignTokens::font(FontRole::body));
    text->setBuddy(control);
    line->addWidget(text, 1);
    line->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    if (control->accessibleName().isEmpty()) {
        control->setAccessibleName(label);
    }
    return appendRow(row);
}

QWidget* SettingsSection::addWidget(QWidget* widget) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(rowMargin, 4, rowMargin, 4);
    line->addWidget(widget);
    return appendRow(row);
}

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

void SettingsSection::setRowShown(QWidget* row, bool shown) {
    if (!m_rowWidgets.contains(row)) {
        return;
    }
    row->setHidden(!shown);
    // A divider stands above a shown row that follows another shown row.
    bool earlierShown = !m_rowWidgets.first()->isHidden();
    for (qsizetype index = 1; index < m_rowWidgets.size(); ++index) {
        const bool rowShown = !m_rowWidgets.at(index)->isHidden();
        m_dividers.at(index - 1)->setHidden(!(rowShown && earlierShown));
        earlierShown = earlierShown || rowShown;
    }
}

void SettingsSection::applyTokens() {
    m_header->setFont(DesignTokens::font(FontRole::headline));
    setForeground(m_header, ColorRole::text);
    if (m_footer) {
        m_footer->setFont(DesignTokens::font(FontRole::micro));
        setForeground(m_footer, ColorRole::muted);
    }
}

} // namespace parlane
