/*
 * Lays out a scrolling page whose column ends in a stretch, before which sections and trailing
 * rows are inserted in the order of the calls.
 */
#include "settings/SettingsForm.h"

#include "settings/SettingsSection.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace parlane {

SettingsForm::SettingsForm(QWidget* parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(margin, margin, margin, margin);
    m_column->setSpacing(sectionSpacing);
    m_column->addStretch(1);
    setWidget(page);
    viewport()->setAutoFillBackground(false);
}

SettingsSection* SettingsForm::addSection(const QString& header, const QString& footer) {
    auto* section = new SettingsSection(header, footer, widget());
    // The stretch is the last item, so count() - 1 is the place just before it: 0 for the first
    // section, 1 for the next. Appending after it would push the section to the page's end.
    m_column->insertWidget(m_column->count() - 1, section);
    return section;
}

void SettingsForm::addTrailingRow(QWidget* widget) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(widget);
    m_column->insertLayout(m_column->count() - 1, row);
}

} // namespace parlane
