#pragma once
// The table of makers that have a mark of their own, shipped with the application as LogoRegistry.json:
// each maker's display name, whether its mark has a colour variant, and the colour that variant is
// drawn in. Third parties' logo artwork is not shipped; a maker's mark is a monogram of its name.
// The process's instance is built once, on first use, and never changes. Main thread only.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>

#include <optional>

namespace parlane {

class LogoRegistry {
public:
    struct MakerEntry {
        QString name;       // the maker's display name
        bool color = false; // a colour variant of the mark exists
        // The colour of that variant ("tint": "#RRGGBB"); read leniently, absent when unreadable.
        std::optional<QColor> tint;
        // The letters of the maker's monogram ("monogram"), for makers whose names share an initial;
        // read leniently, absent when not a text (the initial of the name is used then).
        std::optional<QString> monogram;

        // Fails when "name" is not a string or "color" not a boolean.
        static Result<MakerEntry> decode(const JSONValue& value);
        bool operator==(const MakerEntry&) const = default;
    };

    // The file's layout: "makers" and "aliases" are required objects, "source" and "license" optional
    // texts (null reads as absent); other keys are ignored at every level. One bad entry fails the file.
    struct File {
        std::optional<QString> source;
        std::optional<QString> license;
        QHash<QString, MakerEntry> makers; // maker key → entry
        QHash<QString, QString> aliases;   // other name → maker key

        static Result<File> decode(const JSONValue& value);
        bool operator==(const File&) const = default;
    };

    // An empty registry: no maker has a mark.
    LogoRegistry() = default;

    // The process's registry, read from the application's resources on first access.
    static const LogoRegistry& shared();
    // The registry of the file at `path` (a resource path works); a missing, unreadable or undecodable
    // file gives the empty registry, silently.
    static LogoRegistry load(const QString& path);
    static LogoRegistry fromData(QByteArrayView json);
    // Where the application's copy of the file lives.
    static QString resourcePath();

    // The maker key for `maker`: its lower-cased form when that is a maker key, else the maker key an
    // alias of the lower-cased form names (one step, the target taken as written). Absent for no maker,
    // an empty one, or one the table does not know.
    std::optional<QString> logoKey(const std::optional<QString>& maker) const;
    // The entry of a maker key, or null.
    const MakerEntry* entry(const QString& key) const;

    const QHash<QString, MakerEntry>& makers() const { return m_makers; }
    const QHash<QString, QString>& aliases() const { return m_aliases; }
    const QString& source() const { return m_source; }
    const QString& license() const { return m_license; }

private:
    QHash<QString, MakerEntry> m_makers;
    QHash<QString, QString> m_aliases;
    QString m_source;
    QString m_license;
};

} // namespace parlane
