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
    // Explicit dimensions (\hspace, \kern, \rule, \raise…) are held within this many em either way,
    // so that a formula cannot ask for an absurd size.
    static constexpr double kMaxDimension = 10.0;

    static Result<MathList> parse(QStringView tex);

private:
    // Where a list ends: the end of the source, a closing brace or bracket, \right or \middle, a
    // cell's & or row end, or (at the top level) a line break.
    enum class Stop { End, Brace, Bracket, Right, Cell, Line };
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

    // One list being read: an infix command (\over, \choose…) turns what came before it into the
    // numerator of a fraction that the rest of the list completes.
    struct ListFrame {
        MathList* list = nullptr;
        bool hasInfix = false;
        MathAtom fraction;
        MathAlphabet alphabet = MathAlphabet::Default; // restored when the list ends
    };

    explicit MathParser(QStringView tex);

    // Lists and atoms (MathParser.cpp).
    bool parseList(Stop stop, MathList& list);
    bool parseItems(Stop stop, MathList& list);
    bool atStop(Stop stop);
    bool parseLines(MathList& list);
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
    // A raw argument: a braced group as it stands, or one token.
    bool readRawArgument(QString& text);
    // An optional "[x]" whose letter is one of `allowed`; `option` keeps its value when there is none
    // (or it is empty).
    bool readLetterOption(const char* allowed, char& option, const QString& command);
    // In `text` from `at`: a braced group (its content) or one character, moving `at` past it.
    static bool readGroupOrCharacter(const QString& text, qsizetype& at, QString& out);
    // The argument of a text command inside a text: a group, a command or one character.
    static bool readTextArgument(const QString& text, qsizetype& i, QString& out);
    QString readCommandName();
    bool peekCommand(const char* name);
    void skipSpaces();
    bool atEnd() const { return m_pos >= m_text.size(); }
    char32_t peek() const { return atEnd() ? 0 : m_text[m_pos]; }
    bool fail(const QString& message);
    static MathAtom& lastAtom(MathList& list);

    // Command handlers, by family.
    static const QHash<QString, Handler>& handlers();
    static void addHandlers(QHash<QString, Handler>& table);
    static void addBoxHandlers(QHash<QString, Handler>& table);
    static void addFontHandlers(QHash<QString, Handler>& table);
    static void addFractionHandlers(QHash<QString, Handler>& table);
    static void addSpacingHandlers(QHash<QString, Handler>& table);
    static void addTextHandlers(QHash<QString, Handler>& table);

    // Symbols, operators and constructions (MathParserCommands.cpp).
    bool symbolCommand(const QString& name, MathList& list);
    bool functionCommand(const QString& name, MathList& list);
    bool operatorName(const QString& name, MathList& list);
    bool modCommand(const QString& name, MathList& list);
    bool limitsCommand(const QString& name, MathList& list);
    bool sqrtCommand(const QString& name, MathList& list);
    bool rootCommand(const QString& name, MathList& list);
    bool leftCommand(const QString& name, MathList& list);
    bool bigCommand(const QString& name, MathList& list);
    bool accentCommand(const QString& name, MathList& list);
    bool skewCommand(const QString& name, MathList& list);
    bool barCommand(const QString& name, MathList& list);
    bool braceCommand(const QString& name, MathList& list);
    bool stackCommand(const QString& name, MathList& list);
    bool arrowCommand(const QString& name, MathList& list);
    bool classCommand(const QString& name, MathList& list);
    bool sidesetCommand(const QString& name, MathList& list);
    bool notCommand(const QString& name, MathList& list);
    bool ignoredCommand(const QString& name, MathList& list);
    bool colorCommand(const QString& name, MathList& list);
    bool tagCommand(const QString& name, MathList& list);
    bool choiceCommand(const QString& name, MathList& list);
    bool limitNameCommand(const QString& name, MathList& list);
    bool beginCommand(const QString& name, MathList& list);

    // Fractions (MathParserFractions.cpp).
    bool fractionCommand(const QString& name, MathList& list);
    bool continuedFraction(MathList& list);
    bool genfracCommand(const QString& name, MathList& list);
    bool infixCommand(const QString& name, MathList& list);
    bool buildrelCommand(const QString& name, MathList& list);
    void closeInfix(ListFrame& frame);

    // Alphabets, styles and sizes (MathParserFonts.cpp).
    bool alphabetCommand(const QString& name, MathList& list);
    bool fontSwitchCommand(const QString& name, MathList& list);
    bool styleCommand(const QString& name, MathList& list);
    bool sizeCommand(const QString& name, MathList& list);
    // Turns runs of Latin letters and digits of `list` into words set in `face`.
    static void joinWords(MathList& list, MathTextFace face);

    // Text inside formulas (MathParserText.cpp).
    bool textCommand(const QString& name, MathList& list);
    bool parseText(MathTextFace face, MathList& list);
    bool parseTextBody(const QString& text, MathTextFace face, MathList& list);
    class TextRuns;
    bool parseTextMath(const QString& text, qsizetype& i, TextRuns& runs);
    bool parseTextCommand(const QString& text, qsizetype& i, MathTextFace& face, TextRuns& runs);
    bool verbCommand(const QString& name, MathList& list);
    bool logoCommand(const QString& name, MathList& list);

    // Boxes, rules and moves (MathParserBoxes.cpp).
    bool ruleCommand(const QString& name, MathList& list);
    bool strutCommand(const QString& name, MathList& list);
    bool phantomCommand(const QString& name, MathList& list);
    bool smashCommand(const QString& name, MathList& list);
    bool lapCommand(const QString& name, MathList& list);
    bool moveCommand(const QString& name, MathList& list);
    bool raiseboxCommand(const QString& name, MathList& list);
    bool boxCommand(const QString& name, MathList& list);
    bool framedCommand(const QString& name, MathList& list);
    bool hsizeCommand(const QString& name, MathList& list);

    // Spaces and dimensions (MathParserSpacing.cpp).
    bool spaceCommand(const QString& name, MathList& list);
    bool kernCommand(const QString& name, MathList& list);
    bool fillCommand(const QString& name, MathList& list);
    bool breakCommand(const QString& name, MathList& list);
    // Reads a dimension ("1.5em", "-2pt", "{3mu}") into em; mu only when `mu` is given, which then
    // says whether the dimension was in mu (and `em` holds mu). Glue ("plus", "minus") is skipped when
    // `glue` is set.
    bool parseDimension(double& em, bool* mu = nullptr, bool glue = false);
    bool parseDimensionText(const QString& text, double& em);

    // Environments and plain TeX arrays (MathParserEnvironments.cpp, MathParserColumns.cpp).
    bool parseEnvironment(const QString& environment, MathAtom& atom);
    // The arguments after \begin{…}: a column specification, a count or an alignment option (the
    // environment table's kind of arguments).
    bool parseEnvironmentArguments(const QString& environment, int arguments, MathArray& array);
    bool parseColumns(MathArray& array);
    bool parseColumnSpec(const QString& spec, MathArray& array, int repeatDepth);
    bool checkColumnMaterial(const MathArray& array);
    bool addColumn(MathArray& array, char align, double width, MathList& before);
    bool columnMaterial(char kind, const QString& text, MathArray& array, MathList& pendingBefore);
    bool columnWithWidth(char kind, const QString& spec, qsizetype& at, MathArray& array,
                         MathList& pendingBefore);
    bool columnRepetition(const QString& spec, qsizetype& at, MathArray& array, int repeatDepth);
    bool parseCells(MathArray& array);
    bool parseRowEnd(MathArray& array, bool& more);
    bool plainArrayCommand(const QString& name, MathList& list);
    bool shoveCommand(const QString& name, MathList& list);

    std::u32string m_text;
    std::size_t m_pos = 0;
    int m_depth = 0;
    MathAlphabet m_alphabet = MathAlphabet::Default;
    std::vector<ListFrame*> m_frames;
    char m_rowAlign = 0; // set by \shoveleft, \shoveright in the row being read
    MathList m_tag;
    bool m_hasTag = false;
    QString m_error;
};

} // namespace parlane
