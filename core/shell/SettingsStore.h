#pragma once
// SettingsStore: the small key-value store under the owner's preferences. Every value is kept as
// text in one locale-independent form (booleans "true"/"false", numbers in shortest round-trip
// decimal), so the typed reads below apply one set of conversion rules whatever wrote the value.
// Registered defaults answer reads of absent keys and are never persisted. Main thread only.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace parlane {

class SettingsStore : public QObject {
    Q_OBJECT

public:
    explicit SettingsStore(QObject* parent = nullptr)
        : QObject(parent) {}

    // Fallbacks for absent keys (booleans, doubles, integers or strings); replaces earlier ones
    // with the same key. Nothing is written.
    void registerDefaults(const QVariantMap& defaults);

    // Typed reads. A stored value wins over a registered one. Absent keys read false, 0.0, none
    // and 0. A value of another kind is converted where it can be ("1" or "yes" read true, a numeric
    // text reads as its number, truncated toward zero for integers) and otherwise reads as the
    // absent answer. Non-finite numbers read as 0.0.
    bool boolValue(const QString& key) const;
    double doubleValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    qint64 integerValue(const QString& key) const;

    // Typed writes; each announces `changed` once written.
    void setBool(const QString& key, bool value);
    void setDouble(const QString& key, double value);
    void setInteger(const QString& key, qint64 value);
    // Stores the text, or removes the key when given none.
    void setString(const QString& key, const std::optional<QString>& value);

    // The stored keys, registered defaults left out.
    virtual QStringList keys() const = 0;
    // The stored text of a key; none when absent.
    virtual std::optional<QString> text(const QString& key) const = 0;

signals:
    // Posted after every write or removal, including one that stores an equal value.
    void changed(const QString& key);

protected:
    virtual void writeText(const QString& key, const QString& value) = 0;
    virtual void removeKey(const QString& key) = 0;

private:
    std::optional<QString> effectiveText(const QString& key) const;

    QVariantMap m_registered;
};

// The text form of a value as the store keeps it (also used for registered defaults).
QString settingsText(const QVariant& value);

} // namespace parlane
