#pragma once
// Reads the TeX subset of formulas into a math list. Anything outside the subset (unknown commands,
// user macros, commands reaching outside the formula, unbalanced groups, nesting deeper than
// `kMaxDepth`) is an error, so that the caller can show the source instead.
#include "models/Result.h"
#include "text/math/MathAtom.h"

#include <QHash>
#include <QStringView>

#include <string>

namespace parlane {

class MathParser {
public:
    // Groups, arguments, fences and environments nested deeper than this are refused: the parser
    // and the layout recurse once per level.
    static constexpr int kMaxDepth = 64;

    static Result<MathList> parse(QStringView tex);

private:
    enum class Stop { End, Brace, Bracket, Right, Cell };
    using Handler = bool (MathParser::*)(const QString& name, MathList& list);

    // Counts one level of nesting for as long as it lives; `ok()` fails past kMaxDepth.
    class DepthGuard {
    public:
        explicit DepthGuard(MathParser& parser)
            : m_parser(parser) {
            ++m_parser.m_depth;
        }
        ~DepthGuard() { --m_parser.m_depth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
        bool ok() {
            return m_parser.m_depth <= kMaxDepth || m_parser.fail(QStringLiteral("Nesting deeper than 64"));
        }

    private:
        MathParser& m_parser;
    };

    explicit MathParser(QStringView tex);

    // Lists and atoms.
    bool parseList(Stop stop, MathList& list);
    bool parseCharacter(char32_t c, MathList& list);
    bool parseScript(bool superscript, MathList& list);
    bool addPrime(MathList& list);
    bool parseArgument(MathList& out);
    bool parseGroupArgument(MathList& out);
    bool parseOptional(MathList& out, bool& present);
    bool parseCommand(MathList& list);
    bool parseDelimiter(char32_t& delimiter);
    bool readRawGroup(QString& text);
    // Reads "[…]" as it stands (the caller has seen the bracket).
    bool readRawOptional(QString& text);
    bool readTextGroup(QString& text);
    QString readCommandName();
    void skipSpaces();
    bool atEnd() const { return m_pos >= m_text.size(); }
    char32_t peek() const { return atEnd() ? 0 : m_text[m_pos]; }
    bool fail(const QString& message);
    static MathAtom& lastAtom(MathList& list);

    // Command handlers, by family.
    static const QHash<QString, Handler>& handlers();
    bool symbolCommand(const QString& name, MathList& list);
    bool functionCommand(const QString& name, MathList& list);
    bool operatorName(const QString& name, MathList& list);
    bool modCommand(const QString& name, MathList& list);
    bool limitsCommand(const QString& name, MathList& list);
    bool fractionCommand(const QString& name, MathList& list);
    bool continuedFraction(MathList& list);
    bool sqrtCommand(const QString& name, MathList& list);
    bool leftCommand(const QString& name, MathList& list);
    bool bigCommand(const QString& name, MathList& list);
    bool accentCommand(const QString& name, MathList& list);
    bool barCommand(const QString& name, MathList& list);
    bool braceCommand(const QString& name, MathList& list);
    bool stackCommand(const QString& name, MathList& list);
    bool boxedCommand(const QString& name, MathList& list);
    bool styleCommand(const QString& name, MathList& list);
    bool alphabetCommand(const QString& name, MathList& list);
    // Turns runs of Latin letters and digits of `list` into words set in `face`.
    static void joinWords(MathList& list, MathTextFace face);
    bool textCommand(const QString& name, MathList& list);
    bool spaceCommand(const QString& name, MathList& list);
    bool hspaceCommand(const QString& name, MathList& list);
    bool phantomCommand(const QString& name, MathList& list);
    bool notCommand(const QString& name, MathList& list);
    bool ignoredCommand(const QString& name, MathList& list);
    bool colorCommand(const QString& name, MathList& list);
    bool tagCommand(const QString& name, MathList& list);
    bool substackCommand(const QString& name, MathList& list);
    bool beginCommand(const QString& name, MathList& list);

    // Environments.
    bool parseEnvironment(const QString& environment, MathAtom& atom);
    bool parseColumns(MathArray& array);
    bool parseCells(MathArray& array);

    std::u32string m_text;
    std::size_t m_pos = 0;
    int m_depth = 0;
    MathAlphabet m_alphabet = MathAlphabet::Default;
    QString m_tag;
    bool m_hasTag = false;
    QString m_error;
};

} // namespace parlane
