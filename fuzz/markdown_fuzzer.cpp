// Drives the text engine with arbitrary input: the math pre-scan, the parser, the streaming chunks
// (on a few prefixes, as a streaming answer grows) and the code tokenizer, checking the invariants
// callers rely on. Any crash, sanitizer report, broken invariant or slow input is a finding.
#include "text/MarkdownParser.h"
#include "text/MathPrescan.h"
#include "text/SyntaxHighlighter.h"

#include <QString>

#include <array>
#include <cstdint>
#include <cstdlib>

using namespace parlane;

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The chunks are the text's non-blank pieces, in order, separated only by blank lines.
void checkChunks(const QString& text, const QList<MDChunk>& chunks) {
    const QString normalized = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    qsizetype position = 0;
    for (qsizetype index = 0; index < chunks.size(); ++index) {
        require(chunks[index].id == index);
        const qsizetype found = normalized.indexOf(chunks[index].source, position);
        require(found >= 0);
        for (QChar unit : QStringView(normalized).sliced(position, found - position)) {
            require(unit.isSpace());
        }
        position = found + chunks[index].source.size();
    }
    for (QChar unit : QStringView(normalized).sliced(position)) {
        require(unit.isSpace());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static const std::array<const char*, 8> languages = {"swift", "python", "c",   "html",
                                                         "sql",   "sh",     "lua", "rust"};
    const std::optional<QString> language = QString::fromLatin1(languages[data[0] % languages.size()]);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size) - 1);

    const MathExtraction extraction = extractMath(text);
    require(!extraction.text.isNull() || text.isEmpty());
    MarkdownParser::parse(text);

    static MarkdownParser parser(64);
    for (qsizetype cut : {text.size() / 3, 2 * text.size() / 3, text.size()}) {
        const QString prefix = text.first(cut);
        checkChunks(prefix, parser.chunks(prefix));
    }

    QString joined;
    for (const CodeToken& token : SyntaxHighlighter::tokenize(text, language)) {
        joined += token.text;
    }
    require(joined == text);
    return 0;
}
