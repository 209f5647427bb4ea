/*
 * Copies the settings store into typed fields once, at construction, then sends each later change
 * back through one shared helper. The constructor registers the fallbacks before it loads, so a
 * key that was never written still reads as its intended default. Each setter passes its field,
 * key and signal to `assign`, which updates the field, writes through the `writeValue` overload
 * for that type, then announces. Nothing here listens to the store, so a value written to it by
 * other code does not reach the fields.
 */
#include "shell/Preferences.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

namespace Key {
// These texts are the names under which values are stored. Changing one leaves the old value
// behind under its former name, and the property starts again from its fallback.
const QString sendWithReturn = u"sendWithReturn"_s;
const QString appearance = u"appearance"_s;
const QString textScale = u"textScale"_s;
const QString showReasoning = u"showReasoning"_s;
const QString showMenuBarIcon = u"showMenuBarIcon"_s;
const QString quickChatHotKey = u"quickChatHotKey"_s;
const QString notifyOnCompletion = u"notifyOnCompletion"_s;
const QString compressImages = u"compressImages"_s;
const QString ttsVoice = u"ttsVoice"_s;
const QString dictationLanguage = u"dictationLanguage"_s;
const QString semanticSearch = u"semanticSearch"_s;
const QString modelId = u"modelId"_s;
const QString routingMode = u"routingMode"_s;
const QString effort = u"effort"_s;
const QString toolsEnabled = u"toolsEnabled"_s;
const QString presetId = u"presetId"_s;
const QString listFilter = u"listFilter"_s;
const QString inspectorVisible = u"inspectorVisible"_s;
const QString webSearch = u"webSearch"_s;
const QString suggestModel = u"suggestModel"_s;
const QString showDock = u"showDock"_s;
const QString syncSeq = u"syncSeq"_s;
} // namespace Key

// The fallbacks registered before the first read. Keys left out (appearance, webSearch, the
// new-conversation ids and modes, the filter, syncSeq) read the store's empty answer when absent.
QVariantMap registeredDefaults() {
    // These values match the member initialisers in the class. Loading overwrites those fields, so
    // a default changed only in the class has no effect for a key listed here.
    return {
        {Key::sendWithReturn, true},   {Key::textScale, 1.0},          {Key::showReasoning, true},
        {Key::showMenuBarIcon, false}, {Key::quickChatHotKey, false},  {Key::notifyOnCompletion, false},
        {Key::compressImages, true},   {Key::ttsVoice, u"alloy"_s},    {Key::toolsEnabled, true},
        {Key::semanticSearch, true},   {Key::inspectorVisible, false}, {Key::suggestModel, true},
        {Key::showDock, true},
    };
}

// How each kind of property is written to the store: enumerations by their raw values.
void writeValue(SettingsStore& store, const QString& key, bool value) {
    store.setBool(key, value);
}

void writeValue(SettingsStore& store, const QString& key, double value) {
    store.setDouble(key, value);
}

void writeValue(SettingsStore& store, const QString& key, qint64 value) {
    store.setInteger(key, value);
}

void writeValue(SettingsStore& store, const QString& key, const std::optional<QString>& value) {
    // An absent value is passed on as such, which removes the key instead of storing an empty
    // text.
    store.setString(key, value);
}

void writeValue(SettingsStore& store, const QString& key, const QString& value) {
    store.setString(key, value);
}

template <typename Enumeration> void writeValue(SettingsStore& store, const QString& key, Enumeration value) {
    // The overload of `rawValue` is chosen by the enumeration's type, so a new enumeration
    // property needs one before it compiles. The plain overloads above win for their exact types;
    // an `int` would land here and fail, which is why whole numbers are passed as qint64.
    store.setString(key, rawValue(value));
}

void writeValue(SettingsStore& store, const QString& key, std::optional<Effort> value) {
    // The optional is unwrapped first because `rawValue` takes the enumeration itself. No effort
    // becomes an absent text, and the key is removed.
    store.setString(key, value ? std::optional<QString>(rawValue(*value)) : std::nullopt);
}

} // namespace

Preferences::Preferences(std::shared_ptr<SettingsStore> defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(std::move(defaults)) {
    // Must come before loading: without the fallbacks, a missing text scale would read as 0.0 and
    // be raised to 0.85 instead of starting at 1.0.
    m_defaults->registerDefaults(registeredDefaults());
    load();
}

// Fills the fields directly instead of through the setters, so loading emits no signals.
void Preferences::load() {
    const SettingsStore& store = *m_defaults;
    m_sendWithReturn = store.boolValue(Key::sendWithReturn);
    // An absent key is looked up as an empty text, and whenever the lookup finds no mode the
    // system appearance is used. The routing mode and the list filter are read the same way, with
    // their own fallbacks.
    m_appearance = appearanceModeFromRawValue(store.stringValue(Key::appearance).value_or(QString()))
                       .value_or(AppearanceMode::system);
    // Raised first, then lowered: an unreadable value (read as 0.0) becomes the smallest size.
    m_textScale = std::min(std::max(store.doubleValue(Key::textScale), minTextScale), maxTextScale);
    m_showReasoning = store.boolValue(Key::showReasoning);
    m_showMenuBarIcon = store.boolValue(Key::showMenuBarIcon);
    m_quickChatHotKey = store.boolValue(Key::quickChatHotKey);
    m_notifyOnCompletion = store.boolValue(Key::notifyOnCompletion);
    m_compressImages = store.boolValue(Key::compressImages);
    m_ttsVoice = store.stringValue(Key::ttsVoice).value_or(u"alloy"_s);
    m_dictationLanguage = store.stringValue(Key::dictationLanguage).value_or(QString());
    m_semanticSearch = store.boolValue(Key::semanticSearch);
    // Kept optional, with no fallback, so that "no model chosen" stays distinct from a stored
    // text.
    m_modelId = store.stringValue(Key::modelId);
    m_routingMode = routingModeFromRawValue(store.stringValue(Key::routingMode).value_or(QString()))
                        .value_or(RoutingMode::manual);
    // An absent key leaves the field at its initial state, no effort, since no default level is
    // put in its place.
    if (const std::optional<QString> effortText = store.stringValue(Key::effort)) {
        m_effort = effortFromRawValue(*effortText);
    }
    m_toolsEnabled = store.boolValue(Key::toolsEnabled);
    m_presetId = store.stringValue(Key::presetId);
    m_listFilter = conversationFilterFromRawValue(store.stringValue(Key::listFilter).value_or(QString()))
                       .value_or(ConversationFilter::all);
    m_inspectorVisible = store.boolValue(Key::inspectorVisible);
    m_webSearch = store.boolValue(Key::webSearch);
    m_suggestModel = store.boolValue(Key::suggestModel);
    m_showDock = store.boolValue(Key::showDock);
    m_syncSeq = store.integerValue(Key::syncSeq);
}

// `T` is deduced from both the field and the value, so the two must have exactly the same type;
// that type also selects the `writeValue` overload.
template <typename T>
void Preferences::assign(T& field, const T& value, const QString& key, void (Preferences::*announce)()) {
    // Compared before the field is overwritten, since afterwards the two would always be equal.
    const bool differs = field != value;
    field = value;
    writeValue(*m_defaults, key, value);
    // Announced last, so a slot that reads the property or the store finds the new value in place.
    if (differs) {
        emit(this->*announce)();
    }
}

// In this and the following setters, field, key and signal must belong to the same property. The
// keys all share one type, as do the signals, so a mixed-up pair would compile and write one
// setting under another's name.
void Preferences::setSendWithReturn(bool value) {
    assign(m_sendWithReturn, value, Key::sendWithReturn, &Preferences::sendWithReturnChanged);
}

void Preferences::setAppearance(AppearanceMode value) {
    assign(m_appearance, value, Key::appearance, &Preferences::appearanceChanged);
}

// No clamping happens here: 2.0 is kept and written as 2.0, and a later load brings it down to
// 1.5. The comparison is exact, so even a tiny difference is announced.
void Preferences::setTextScale(double value) {
    assign(m_textScale, value, Key::textScale, &Preferences::textScaleChanged);
}

void Preferences::setShowReasoning(bool value) {
    assign(m_showReasoning, value, Key::showReasoning, &Preferences::showReasoningChanged);
}

void Preferences::setShowMenuBarIcon(bool value) {
    assign(m_showMenuBarIcon, value, Key::showMenuBarIcon, &Preferences::showMenuBarIconChanged);
}

void Preferences::setQuickChatHotKey(bool value) {
    assign(m_quickChatHotKey, value, Key::quickChatHotKey, &Preferences::quickChatHotKeyChanged);
}

void Preferences::setNotifyOnCompletion(bool value) {
    assign(m_notifyOnCompletion, value, Key::notifyOnCompletion, &Preferences::notifyOnCompletionChanged);
}

void Preferences::setCompressImages(bool value) {
    assign(m_compressImages, value, Key::compressImages, &Preferences::compressImagesChanged);
}

void Preferences::setTtsVoice(const QString& value) {
    assign(m_ttsVoice, value, Key::ttsVoice, &Preferences::ttsVoiceChanged);
}

// An empty text is handed to the store as a text, not as an absent value.
void Preferences::setDictationLanguage(const QString& value) {
    assign(m_dictationLanguage, value, Key::dictationLanguage, &Preferences::dictationLanguageChanged);
}

void Preferences::setSemanticSearch(bool value) {
    assign(m_semanticSearch, value, Key::semanticSearch, &Preferences::semanticSearchChanged);
}

// None and an empty text compare as different, so moving from one to the other is announced.
void Preferences::setModelId(const std::optional<QString>& value) {
    assign(m_modelId, value, Key::modelId, &Preferences::modelIdChanged);
}

void Preferences::setRoutingMode(RoutingMode value) {
    assign(m_routingMode, value, Key::routingMode, &Preferences::routingModeChanged);
}

// None is a real choice here: it clears the stored level, and the next load finds no effort.
void Preferences::setEffort(std::optional<Effort> value) {
    assign(m_effort, value, Key::effort, &Preferences::effortChanged);
}

void Preferences::setToolsEnabled(bool value) {
    assign(m_toolsEnabled, value, Key::toolsEnabled, &Preferences::toolsEnabledChanged);
}

void Preferences::setPresetId(const std::optional<QString>& value) {
    assign(m_presetId, value, Key::presetId, &Preferences::presetIdChanged);
}

void Preferences::setListFilter(ConversationFilter value) {
    assign(m_listFilter, value, Key::listFilter, &Preferences::listFilterChanged);
}

void Preferences::setInspectorVisible(bool value) {
    assign(m_inspectorVisible, value, Key::inspectorVisible, &Preferences::inspectorVisibleChanged);
}

void Preferences::setWebSearch(bool value) {
    assign(m_webSearch, value, Key::webSearch, &Preferences::webSearchChanged);
}

void Preferences::setSuggestModel(bool value) {
    assign(m_suggestModel, value, Key::suggestModel, &Preferences::suggestModelChanged);
}

void Preferences::setShowDock(bool value) {
    assign(m_showDock, value, Key::showDock, &Preferences::showDockChanged);
}

// The number is not compared for order, so a lower one replaces a higher one; keeping it
// increasing is up to the caller.
void Preferences::setSyncSeq(qint64 value) {
    assign(m_syncSeq, value, Key::syncSeq, &Preferences::syncSeqChanged);
}

} // namespace parlane
