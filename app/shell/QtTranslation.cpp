#include "shell/QtTranslation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace parlane {

namespace {

// Texts Qt 6 moved to contexts that its French translation of the base texts does not hold yet: the
// kinds of entries its file dialog lists.
class QtTranslationGaps : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 || sourceText == nullptr) {
            return {};
        }
        static const QHash<QByteArray, QString> kinds = {
            {"Drive", QStringLiteral("Lecteur")},       {"Folder", QStringLiteral("Dossier")},
            {"File Folder", QStringLiteral("Dossier")}, {"Shortcut", QStringLiteral("Raccourci")},
            {"Alias", QStringLiteral("Alias")},         {"Unknown", QStringLiteral("Inconnu")},
        };
        return kinds.value(QByteArray(sourceText));
    }
};

} // namespace

bool QtTranslation::install() {
    static QTranslator* translator = nullptr; // kept for the process's life once installed
    if (translator != nullptr) {
        return true;
    }
    auto* loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(QLocale(QLocale::French, QLocale::Canada), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    QCoreApplication::installTranslator(new QtTranslationGaps(QCoreApplication::instance()));
    translator = loaded;
    return true;
}

} // namespace parlane
