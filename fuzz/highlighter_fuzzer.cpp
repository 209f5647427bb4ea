// Any code under every grammar of the code blocks: the runs, joined, give back the code exactly,
// and only the one plain run of empty code may be empty.
#include "FuzzSupport.h"

#include "text/SyntaxHighlighter.h"

#include <array>

using namespace parlane;
using parlane::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the fence's language word; the rest is the code.
    static const std::array<const char*, 21> languages = {
        "swift", "javascript", "python", "c",   "rust", "go",  "java",    "sql",  "sh",  "ruby", "r",
        "yaml",  "json",       "html",   "css", "tex",  "lua", "unknown", "text", "SQL", "Html"};
    const std::optional<QString> language = QString::fromLatin1(languages[data[0] % languages.size()]);
    const QString code = fuzz::textOf(fuzz::bytesOf(data + 1, size - 1));
    QString joined;
    for (const CodeToken& token : SyntaxHighlighter::tokenize(code, language)) {
        require(!token.text.isEmpty() || code.isEmpty());
        joined += token.text;
    }
    require(joined == code);
    return 0;
}
