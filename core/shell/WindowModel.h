#pragma once
// WindowModel: the state of one main window, shared by its views: where the window is, the key of
// its unsaved conversation, the sidebar's search text, the side-panel tab, and the one-way requests
// one view sends another inside the window. Counters carry no meaning in their value: each change is
// a request (focus the composer, focus the search field, open the model picker). Every setter stores
// silently an equal value and announces a different one. Main thread only; lives as long as its window.
#include "shell/Destination.h"
#include "shell/PanelTab.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

class Preferences;

class WindowModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString draftKey READ draftKey WRITE setDraftKey NOTIFY draftKeyChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool showPalette READ showPalette WRITE setShowPalette NOTIFY showPaletteChanged)
    Q_PROPERTY(bool showExportMenu READ showExportMenu WRITE setShowExportMenu NOTIFY showExportMenuChanged)
    Q_PROPERTY(qint64 composerFocus READ composerFocus WRITE setComposerFocus NOTIFY composerFocusChanged)
    Q_PROPERTY(qint64 searchFocus READ searchFocus WRITE setSearchFocus NOTIFY searchFocusChanged)
    Q_PROPERTY(qint64 modelPickerToken READ modelPickerToken WRITE setModelPickerToken NOTIFY
                   modelPickerTokenChanged)
    Q_PROPERTY(
        QStringList arenaModelIds READ arenaModelIds WRITE setArenaModelIds NOTIFY arenaModelIdsChanged)

public:
    // A chat with no id, a fresh draft key, everything else empty, false or zero, tab `inspector`.
    explicit WindowModel(QObject* parent = nullptr);

    // A new random UUID in its upper-case 8-4-4-4-12 text form.
    static QString newDraftKey();

    Destination destination() const { return m_destination; }
    void setDestination(const Destination& value);
    // The chat registry keeps the window's unsaved conversation under "draft:" + this key.
    QString draftKey() const { return m_draftKey; }
    void setDraftKey(const QString& value);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& value);
    bool showPalette() const { return m_showPalette; }
    void setShowPalette(bool value);
    bool showExportMenu() const { return m_showExportMenu; }
    void setShowExportMenu(bool value);
    qint64 composerFocus() const { return m_composerFocus; }
    void setComposerFocus(qint64 value);
    qint64 searchFocus() const { return m_searchFocus; }
    void setSearchFocus(qint64 value);
    PanelTab panelTab() const { return m_panelTab; }
    void setPanelTab(PanelTab value);
    // The answer the Vovodavi Voru panel works on.
    std::optional<QString> lensMessageId() const { return m_lensMessageId; }
    void setLensMessageId(const std::optional<QString>& value);
    // The model whose detail page the model explorer shows.
    std::optional<QString> explorerModelId() const { return m_explorerModelId; }
    void setExplorerModelId(const std::optional<QString>& value);
    // Models handed to the Arena, which takes them and sets the list back to empty.
    QStringList arenaModelIds() const { return m_arenaModelIds; }
    void setArenaModelIds(const QStringList& value);
    std::optional<QString> arenaComparisonId() const { return m_arenaComparisonId; }
    void setArenaComparisonId(const std::optional<QString>& value);
    qint64 modelPickerToken() const { return m_modelPickerToken; }
    void setModelPickerToken(qint64 value);

    // The one-way requests: each call is announced.
    void requestComposerFocus() { setComposerFocus(m_composerFocus + 1); }
    void requestSearchFocus() { setSearchFocus(m_searchFocus + 1); }
    void requestModelPicker() { setModelPickerToken(m_modelPickerToken + 1); }

    // Starts a new conversation in this window: a new draft key, the chat with no id, and the focus
    // in the composer. The only operation that replaces the draft key by itself.
    void newConversation();
    // Shows `tab` of the side panel and makes the panel visible (the preference is written even
    // when it was already on).
    void openPanel(PanelTab tab, Preferences& preferences);

signals:
    void destinationChanged();
    void draftKeyChanged();
    void searchTextChanged();
    void showPaletteChanged();
    void showExportMenuChanged();
    void composerFocusChanged();
    void searchFocusChanged();
    void panelTabChanged();
    void lensMessageIdChanged();
    void explorerModelIdChanged();
    void arenaModelIdsChanged();
    void arenaComparisonIdChanged();
    void modelPickerTokenChanged();

private:
    // Stores `value` and announces through `signal` when it differs from `field`.
    template <typename T> void assign(T& field, const T& value, void (WindowModel::*signal)()) {
        const bool differs = !(field == value);
        field = value;
        if (differs) {
            emit(this->*signal)();
        }
    }

    Destination m_destination;
    QString m_draftKey;
    QString m_searchText;
    bool m_showPalette = false;
    bool m_showExportMenu = false;
    qint64 m_composerFocus = 0;
    qint64 m_searchFocus = 0;
    PanelTab m_panelTab = PanelTab::inspector;
    std::optional<QString> m_lensMessageId;
    std::optional<QString> m_explorerModelId;
    QStringList m_arenaModelIds;
    std::optional<QString> m_arenaComparisonId;
    qint64 m_modelPickerToken = 0;
};

} // namespace parlane
