/*
 * Keeps a tab's pages in one stacked layout and switches between them, with a loading line above.
 * Fixed pages and the tab's own go straight through show(). The unavailable and notice
 * placeholders pass through showMade() first, which compares the texts they were made from and
 * rebuilds them only on a difference. Whatever changes the stack ends by raising the loading line
 * again.
 */
#include "panels/PanelStates.h"

#include "panels/PanelLoadingLine.h"
#include "panels/PanelPlaceholder.h"

#include <QGridLayout>
#include <QStackedLayout>
#include <QWidget>

namespace parlane {

namespace {

// An absent text and an empty one make different placeholders.
QString optionalKey(const std::optional<QString>& text) {
    // The prefix keeps the cases apart: no text gives "-", an empty one "+", and the text "-"
    // gives "+-".
    return text ? QStringLiteral("+") + *text : QStringLiteral("-");
}

} // namespace

PanelStates::PanelStates(QWidget& host, PanelPlaceholder* newConversation, QString unavailableTitle,
                         std::function<void()> retry)
    : m_stack(new QStackedLayout)
    , m_newConversation(newConversation)
    , m_unavailableTitle(std::move(unavailableTitle))
    , m_retry(std::move(retry))
    , m_filler(new QWidget)
    , m_loadingLine(new PanelLoadingLine(false)) {
    // The stack and the line share one cell: the line lies over the pages' top edge, full width.
    auto* grid = new QGridLayout(&host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addLayout(m_stack, 0, 0);
    grid->addWidget(m_loadingLine, 0, 0, Qt::AlignTop);
    m_stack->addWidget(m_newConversation);
    m_stack->addWidget(m_filler);
    // A stacked layout makes its first page current, which would be the new-conversation
    // placeholder; a tab starts on the empty page instead.
    m_stack->setCurrentWidget(m_filler);
    m_loadingLine->raise();
}

void PanelStates::addPage(QWidget* page) {
    m_stack->addWidget(page);
    m_loadingLine->raise();
}

void PanelStates::showNewConversation() {
    show(m_newConversation);
}

void PanelStates::showUnavailable(const std::optional<QString>& error) {
    // The key holds only the error, because the title and the retry action stay as the constructor
    // set them. `error` can be captured by reference since showMade() runs the function before it
    // returns.
    showMade(m_unavailable, {optionalKey(error)}, [this, &error] {
        return new PanelPlaceholder(QStringLiteral("exclamationmark.triangle"), m_unavailableTitle, error,
                                    QStringLiteral("Réessayer"), m_retry);
    });
}

void PanelStates::showWaiting() {
    show(m_filler);
}

void PanelStates::showNotice(const QString& systemImage, const QString& title,
                             const std::optional<QString>& message) {
    showMade(m_notice, {systemImage, title, optionalKey(message)},
             [&] { return new PanelPlaceholder(systemImage, title, message); });
}

void PanelStates::showPage(QWidget* page) {
    show(page);
}

void PanelStates::setLoading(bool loading) {
    m_loadingLine->setActive(loading);
}

PanelPlaceholder* PanelStates::placeholder() const {
    QWidget* current = m_stack->currentWidget();
    // Only these pages are known to be a PanelPlaceholder, which the cast relies on; the filler
    // and the tab's pages give null. A slot's pointer is null until its placeholder is first made.
    if (current == m_newConversation || current == m_unavailable.widget || current == m_notice.widget) {
        return static_cast<PanelPlaceholder*>(current);
    }
    return nullptr;
}

void PanelStates::show(QWidget* page) {
    m_stack->setCurrentWidget(page);
    // Making a page current raises it above its siblings, the line included, so the line has to go
    // back on top.
    m_loadingLine->raise();
}

void PanelStates::showMade(TextPlaceholder& slot, const QStringList& texts,
                           const std::function<PanelPlaceholder*()>& make) {
    // The slot's QPointer turns null if its widget is deleted elsewhere, and the placeholder is
    // then made anew even for equal texts.
    if (slot.widget == nullptr || slot.texts != texts) {
        // Deleting the widget also takes it out of the stack, so old placeholders do not pile up
        // there.
        delete slot.widget;
        slot.widget = make();
        slot.texts = texts;
        m_stack->addWidget(slot.widget);
    }
    show(slot.widget);
}

} // namespace parlane
