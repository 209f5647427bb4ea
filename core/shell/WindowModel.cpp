/*
 * Implements the setters of one window's state and its two compound operations. Each setter hands
 * its field and its signal to `assign`, which stores before it emits, so a slot that reads the
 * model back sees the new value. The compound operations go through the same setters, so each
 * field that changes is announced by its own signal.
 */
#include "shell/WindowModel.h"

#include "shell/Preferences.h"

#include <QUuid>

namespace parlane {

WindowModel::WindowModel(QObject* parent)
    : QObject(parent)
    , m_draftKey(newDraftKey()) {}

QString WindowModel::newDraftKey() {
    // QUuid writes its hex digits in lower case; `toUpper` gives the promised form.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void WindowModel::setDestination(const Destination& value) {
    assign(m_destination, value, &WindowModel::destinationChanged);
}

void WindowModel::setDraftKey(const QString& value) {
    assign(m_draftKey, value, &WindowModel::draftKeyChanged);
}

void WindowModel::setSearchText(const QString& value) {
    assign(m_searchText, value, &WindowModel::searchTextChanged);
}

void WindowModel::setShowPalette(bool value) {
    assign(m_showPalette, value, &WindowModel::showPaletteChanged);
}

void WindowModel::setShowExportMenu(bool value) {
    assign(m_showExportMenu, value, &WindowModel::showExportMenuChanged);
}

void WindowModel::setComposerFocus(qint64 value) {
    assign(m_composerFocus, value, &WindowModel::composerFocusChanged);
}

void WindowModel::setSearchFocus(qint64 value) {
    assign(m_searchFocus, value, &WindowModel::searchFocusChanged);
}

void WindowModel::setPanelTab(PanelTab value) {
    assign(m_panelTab, value, &WindowModel::panelTabChanged);
}

void WindowModel::setLensMessageId(const std::optional<QString>& value) {
    assign(m_lensMessageId, value, &WindowModel::lensMessageIdChanged);
}

void WindowModel::setExplorerModelId(const std::optional<QString>& value) {
    assign(m_explorerModelId, value, &WindowModel::explorerModelIdChanged);
}

void WindowModel::setArenaModelIds(const QStringList& value) {
    assign(m_arenaModelIds, value, &WindowModel::arenaModelIdsChanged);
}

void WindowModel::setArenaComparisonId(const std::optional<QString>& value) {
    assign(m_arenaComparisonId, value, &WindowModel::arenaComparisonIdChanged);
}

void WindowModel::setModelPickerToken(qint64 value) {
    assign(m_modelPickerToken, value, &WindowModel::modelPickerTokenChanged);
}

void WindowModel::newConversation() {
    // The key goes first, so a slot of `destinationChanged` already reads the new one. In a window
    // already on the chat with no id, the destination stays equal and silent, and
    // `draftKeyChanged` tells of the new conversation.
    setDraftKey(newDraftKey());
    setDestination(Destination::chat());
    requestComposerFocus();
}

void WindowModel::openPanel(PanelTab tab, Preferences& preferences) {
    // The tab is set first, so the panel becomes visible with it already chosen.
    setPanelTab(tab);
    preferences.setInspectorVisible(true);
}

} // namespace parlane
