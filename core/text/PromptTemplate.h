#pragma once
// The placeholders of a saved prompt's body: a name between two pairs of braces ("{{sujet}}",
// "{{ ton }}"), and the body filled with values. A prompt whose body has variables is not inserted
// as it stands: the fill sheet asks one value per variable first.
//
// A placeholder is "{{", any white space, a name of 1 to 60 code points holding no "{", "}" or line
// feed, any white space, "}}". Names are compared case-sensitively, canonically equivalent texts
// (an "é" written precomposed or as "e" and an accent) being one name. Pure; callable from any thread.
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace parlane {

class PromptTemplate {
public:
    PromptTemplate() = delete;

    // The placeholder expression, compiled once per process; absent if it could not be compiled, in
    // which case no body has variables and filling changes nothing.
    static const std::optional<QRegularExpression>& placeholderRegex();

    // The distinct variable names of `body`, in order of first appearance, each as first written.
    static QList<QString> variables(const QString& body);
    // `body` with every placeholder whose name has a non-empty value replaced by that value, as given
    // (not trimmed, not scanned again). Everything else, unfilled placeholders included, is copied as
    // written.
    static QString fill(const QString& body, const QMap<QString, QString>& values);
};

} // namespace parlane
