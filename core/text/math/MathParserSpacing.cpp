// The spaces of MathParser: named spaces, explicit kerns and skips with their dimensions, the fills of
// array cells, and the line-breaking hints that a formula image has no use for.
#include "text/math/MathParser.h"

#include "models/NumericText.h"
#include "text/math/MathAtoms.h"

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

// A unit in em against TeX's 10 pt design size (ex: an x-height of 0.45 em), or 0 when unknown.
double unitInEm(const QString& unit) {
    static const QHash<QString, double> units = {
        {QStringLiteral("em"), 1.0},
        {QStringLiteral("ex"), 0.45},
        {QStringLiteral("pt"), 0.1},
        {QStringLiteral("pc"), 1.2},
        {QStringLiteral("in"), 7.227},
        {QStringLiteral("cm"), 7.227 / 2.54},
        {QStringLiteral("mm"), 0.7227 / 2.54},
        {QStringLiteral("bp"), 0.7227 / 7.2},
        {QStringLiteral("dd"), 0.1 * 1238 / 1157},
        {QStringLiteral("cc"), 1.2 * 1238 / 1157},
        {QStringLiteral("sp"), 0.1 / 65536},
        {QStringLiteral("mu"), 1.0 / 18},
    };
    return units.value(unit, 0);
}

} // namespace

void MathParser::addSpacingHandlers(QHash<QString, Handler>& t) {
    const auto add = [&t](std::initializer_list<const char*> names, Handler handler) {
        for (const char* name : names) {
            t.insert(QString::fromLatin1(name), handler);
        }
    };
    add({",", ":", ">", ";", "!", " ", "quad", "qquad", "enspace", "enskip", "thinspace", "medspace",
         "thickspace", "negthinspace", "negmedspace", "negthickspace", "space", "nobreakspace"},
        &MathParser::spaceCommand);
    t.insert(QString(QChar(0xA0)), &MathParser::spaceCommand); // a backslash before a no-break space
    add({"hspace", "hspace*", "kern", "mkern", "hskip", "mskip", "mspace"}, &MathParser::kernCommand);
    add({"hfil", "hfill", "hfilll", "hss"}, &MathParser::fillCommand);
    add({"allowbreak", "goodbreak", "badbreak", "nobreak", "*", "nonscript"}, &MathParser::breakCommand);
}

bool MathParser::spaceCommand(const QString& name, MathList& list) {
    static const QHash<QString, std::pair<double, bool>> spaces = {
        {QStringLiteral(","), {3, true}},
        {QStringLiteral("thinspace"), {3, true}},
        {QStringLiteral(":"), {4, true}},
        {QStringLiteral(">"), {4, true}},
        {QStringLiteral("medspace"), {4, true}},
        {QStringLiteral(";"), {5, true}},
        {QStringLiteral("thickspace"), {5, true}},
        {QStringLiteral("!"), {-3, true}},
        {QStringLiteral("negthinspace"), {-3, true}},
        {QStringLiteral("negmedspace"), {-4, true}},
        {QStringLiteral("negthickspace"), {-5, true}},
        {QStringLiteral(" "), {1.0 / 3.0, false}},
        {QStringLiteral("\u00A0"), {1.0 / 3.0, false}},
        {QStringLiteral("space"), {1.0 / 3.0, false}},
        {QStringLiteral("nobreakspace"), {1.0 / 3.0, false}},
        {QStringLiteral("quad"), {1, false}},
        {QStringLiteral("qquad"), {2, false}},
        {QStringLiteral("enspace"), {0.5, false}},
        {QStringLiteral("enskip"), {0.5, false}},
    };
    const auto [amount, mu] = spaces.value(name);
    list.push_back(MathAtoms::space(amount, mu));
    return true;
}

// \hspace{…}, \kern…, \hskip… and \mkern, \mskip, \mspace: a space in any unit, mu scaling with the
// style. Skips may carry stretch and shrink, which a formula image has no use for.
bool MathParser::kernCommand(const QString& name, MathList& list) {
    bool inMu = false;
    double amount = 0;
    if (!parseDimension(amount, &inMu, name.endsWith(QLatin1String("skip")))) {
        return false;
    }
    list.push_back(MathAtoms::space(amount, inMu));
    return true;
}

// \hfil and its kin stretch to fill an array cell, which aligns it; elsewhere they take no room.
bool MathParser::fillCommand(const QString&, MathList& list) {
    MathAtom fill = MathAtoms::space(0);
    fill.fill = true;
    list.push_back(std::move(fill));
    return true;
}

bool MathParser::breakCommand(const QString& name, MathList& list) {
    if (name == QLatin1String("nonscript")) {
        MathAtom marker = MathAtoms::space(0);
        marker.nonScript = true;
        list.push_back(std::move(marker));
    }
    return true;
}

bool MathParser::parseDimension(double& em, bool* mu, bool glue) {
    skipSpaces();
    if (peek() == '{') {
        QString text;
        if (!readRawGroup(text)) {
            return false;
        }
        text = text.trimmed();
        if (!parseDimensionText(text, em)) {
            return false;
        }
        if (mu != nullptr) {
            *mu = text.endsWith(QLatin1String("mu"));
            em *= *mu ? 18 : 1; // in mu
        }
        return true;
    }
    // Unbraced: sign, number and unit, read as far as they go.
    QString text;
    while (!atEnd() && (peek() == '-' || peek() == '+' || peek() == ' ')) {
        text += QChar(static_cast<char16_t>(m_text[m_pos++]));
    }
    while (!atEnd() && ((peek() >= '0' && peek() <= '9') || peek() == '.' || peek() == ',')) {
        text += QChar(static_cast<char16_t>(m_text[m_pos++]));
    }
    skipSpaces();
    for (int i = 0; i < 2 && !atEnd() && peek() >= 'a' && peek() <= 'z'; ++i) {
        text += QChar(static_cast<char16_t>(m_text[m_pos++]));
    }
    if (mu != nullptr) {
        *mu = text.endsWith(QLatin1String("mu"));
    }
    if (!parseDimensionText(text, em)) {
        return false;
    }
    if (mu != nullptr && *mu) {
        em *= 18; // in mu
    }
    if (glue) {
        // "plus 1fil minus 2pt": read and left aside.
        for (const char* part : {"plus", "minus"}) {
            skipSpaces();
            const std::u32string word(part, part + std::char_traits<char>::length(part));
            if (m_text.compare(m_pos, word.size(), word) != 0) {
                continue;
            }
            m_pos += word.size();
            skipSpaces();
            while (!atEnd() && ((peek() >= '0' && peek() <= '9') || peek() == '.' || peek() == '-')) {
                ++m_pos;
            }
            skipSpaces();
            while (!atEnd() && peek() >= 'a' && peek() <= 'z') {
                ++m_pos;
            }
        }
    }
    return true;
}

bool MathParser::parseDimensionText(const QString& text, double& em) {
    QString trimmed = text.simplified().remove(QLatin1Char(' '));
    bool negative = false;
    while (trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('+'))) {
        negative = negative != trimmed.startsWith(QLatin1Char('-'));
        trimmed.remove(0, 1);
    }
    if (trimmed.size() < 3) {
        return fail(QStringLiteral("Bad dimension %1").arg(text));
    }
    const double unit = unitInEm(trimmed.right(2));
    if (unit == 0) {
        return fail(QStringLiteral("Bad unit in %1").arg(text));
    }
    // TeX also takes a decimal comma.
    QString number = trimmed.chopped(2).replace(QLatin1Char(','), QLatin1Char('.'));
    if (number.startsWith(QLatin1Char('.'))) {
        number.prepend(QLatin1Char('0'));
    }
    const std::optional<double> amount = parseNumericText(number);
    if (!amount || !std::isfinite(*amount)) {
        return fail(QStringLiteral("Bad dimension %1").arg(text));
    }
    em = std::clamp((negative ? -*amount : *amount) * unit, -kMaxDimension, kMaxDimension);
    return true;
}

} // namespace parlane
