#pragma once
// Preferences: the owner's local settings, one property per key of the settings store. Reads come
// from memory; every assignment writes its key through to the store at once (even when the value is
// equal, so the store's `changed` is posted for every assignment) and announces the property's signal
// only when the value differs. Loading writes nothing back: a clamped text scale or an unknown raw
// value stays in the store as it was until the property is next assigned. Main thread only.
#include "models/ConversationFilter.h"
#include "models/Effort.h"
#include "models/RoutingMode.h"
#include "shell/AppearanceMode.h"
#include "shell/SettingsStore.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace parlane {

class Preferences final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool sendWithReturn READ sendWithReturn WRITE setSendWithReturn NOTIFY sendWithReturnChanged)
    Q_PROPERTY(
        parlane::AppearanceMode appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    Q_PROPERTY(bool showReasoning READ showReasoning WRITE setShowReasoning NOTIFY showReasoningChanged)
    Q_PROPERTY(
        bool showMenuBarIcon READ showMenuBarIcon WRITE setShowMenuBarIcon NOTIFY showMenuBarIconChanged)
    Q_PROPERTY(
        bool quickChatHotKey READ quickChatHotKey WRITE setQuickChatHotKey NOTIFY quickChatHotKeyChanged)
    Q_PROPERTY(bool notifyOnCompletion READ notifyOnCompletion WRITE setNotifyOnCompletion NOTIFY
                   notifyOnCompletionChanged)
    Q_PROPERTY(bool compressImages READ compressImages WRITE setCompressImages NOTIFY compressImagesChanged)
    Q_PROPERTY(QString ttsVoice READ ttsVoice WRITE setTtsVoice NOTIFY ttsVoiceChanged)
    Q_PROPERTY(QString dictationLanguage READ dictationLanguage WRITE setDictationLanguage NOTIFY
                   dictationLanguageChanged)
    Q_PROPERTY(bool semanticSearch READ semanticSearch WRITE setSemanticSearch NOTIFY semanticSearchChanged)
    Q_PROPERTY(bool toolsEnabled READ toolsEnabled WRITE setToolsEnabled NOTIFY toolsEnabledChanged)
    Q_PROPERTY(
        bool inspectorVisible READ inspectorVisible WRITE setInspectorVisible NOTIFY inspectorVisibleChanged)
    Q_PROPERTY(bool webSearch READ webSearch WRITE setWebSearch NOTIFY webSearchChanged)
    Q_PROPERTY(bool suggestModel READ suggestModel WRITE setSuggestModel NOTIFY suggestModelChanged)
    Q_PROPERTY(bool showDock READ showDock WRITE setShowDock NOTIFY showDockChanged)
    Q_PROPERTY(qint64 syncSeq READ syncSeq WRITE setSyncSeq NOTIFY syncSeqChanged)

public:
    // The range the chat text scale is loaded into (the menu's size commands stay inside it).
    static constexpr double minTextScale = 0.85;
    static constexpr double maxTextScale = 1.5;

    // Registers the store's defaults and loads every property. Never fails.
    explicit Preferences(std::shared_ptr<SettingsStore> defaults, QObject* parent = nullptr);

    SettingsStore& defaults() const { return *m_defaults; }

    bool sendWithReturn() const { return m_sendWithReturn; }
    void setSendWithReturn(bool value);
    AppearanceMode appearance() const { return m_appearance; }
    void setAppearance(AppearanceMode value);
    // Loaded clamped to 0.85 … 1.5; an assignment is kept and written as given.
    double textScale() const { return m_textScale; }
    void setTextScale(double value);
    bool showReasoning() const { return m_showReasoning; }
    void setShowReasoning(bool value);
    bool showMenuBarIcon() const { return m_showMenuBarIcon; }
    void setShowMenuBarIcon(bool value);
    bool quickChatHotKey() const { return m_quickChatHotKey; }
    void setQuickChatHotKey(bool value);
    bool notifyOnCompletion() const { return m_notifyOnCompletion; }
    void setNotifyOnCompletion(bool value);
    bool compressImages() const { return m_compressImages; }
    void setCompressImages(bool value);
    QString ttsVoice() const { return m_ttsVoice; }
    void setTtsVoice(const QString& value);
    // Empty means automatic.
    QString dictationLanguage() const { return m_dictationLanguage; }
    void setDictationLanguage(const QString& value);
    bool semanticSearch() const { return m_semanticSearch; }
    void setSemanticSearch(bool value);

    // What new conversations start with; none removes the key.
    std::optional<QString> modelId() const { return m_modelId; }
    void setModelId(const std::optional<QString>& value);
    RoutingMode routingMode() const { return m_routingMode; }
    void setRoutingMode(RoutingMode value);
    std::optional<Effort> effort() const { return m_effort; }
    void setEffort(std::optional<Effort> value);
    bool toolsEnabled() const { return m_toolsEnabled; }
    void setToolsEnabled(bool value);
    std::optional<QString> presetId() const { return m_presetId; }
    void setPresetId(const std::optional<QString>& value);

    ConversationFilter listFilter() const { return m_listFilter; }
    void setListFilter(ConversationFilter value);
    bool inspectorVisible() const { return m_inspectorVisible; }
    void setInspectorVisible(bool value);
    bool webSearch() const { return m_webSearch; }
    void setWebSearch(bool value);
    bool suggestModel() const { return m_suggestModel; }
    void setSuggestModel(bool value);
    bool showDock() const { return m_showDock; }
    void setShowDock(bool value);
    // Sequence of the last change applied from the server's change feed.
    qint64 syncSeq() const { return m_syncSeq; }
    void setSyncSeq(qint64 value);

signals:
    void sendWithReturnChanged();
    void appearanceChanged();
    void textScaleChanged();
    void showReasoningChanged();
    void showMenuBarIconChanged();
    void quickChatHotKeyChanged();
    void notifyOnCompletionChanged();
    void compressImagesChanged();
    void ttsVoiceChanged();
    void dictationLanguageChanged();
    void semanticSearchChanged();
    void modelIdChanged();
    void routingModeChanged();
    void effortChanged();
    void toolsEnabledChanged();
    void presetIdChanged();
    void listFilterChanged();
    void inspectorVisibleChanged();
    void webSearchChanged();
    void suggestModelChanged();
    void showDockChanged();
    void syncSeqChanged();

private:
    void load();
    // Keeps `value`, writes it under `key` (every time) and announces `announce` when it differs.
    template <typename T>
    void assign(T& field, const T& value, const QString& key, void (Preferences::*announce)());

    std::shared_ptr<SettingsStore> m_defaults;
    bool m_sendWithReturn = true;
    AppearanceMode m_appearance = AppearanceMode::system;
    double m_textScale = 1.0;
    bool m_showReasoning = true;
    bool m_showMenuBarIcon = false;
    bool m_quickChatHotKey = false;
    bool m_notifyOnCompletion = false;
    bool m_compressImages = true;
    QString m_ttsVoice = QStringLiteral("alloy");
    QString m_dictationLanguage;
    bool m_semanticSearch = true;
    std::optional<QString> m_modelId;
    RoutingMode m_routingMode = RoutingMode::manual;
    std::optional<Effort> m_effort;
    bool m_toolsEnabled = true;
    std::optional<QString> m_presetId;
    ConversationFilter m_listFilter = ConversationFilter::all;
    bool m_inspectorVisible = false;
    bool m_webSearch = false;
    bool m_suggestModel = true;
    bool m_showDock = true;
    qint64 m_syncSeq = 0;
};

} // namespace parlane
