// Any text as a file name from outside: the cleaned name is usable and stable (never empty, ".",
// ".." or hidden, no separator, no blank or dot at its end, at most 255 bytes and 150 characters)
// and cleaning it again changes nothing.
#include "FuzzSupport.h"

#include "api/FileValidator.h"
#include "models/CharacterCut.h"

using namespace parlane;
using parlane::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString cleaned = FileValidator::sanitizedFileName(fuzz::textOf(fuzz::bytesOf(data, size)));
    require(!cleaned.isEmpty());
    require(!cleaned.startsWith(u'.'));
    require(!cleaned.endsWith(u'.') && !cleaned.endsWith(u' ') && !cleaned.endsWith(u'\t'));
    require(!cleaned.contains(u'/') && !cleaned.contains(u'\\') && !cleaned.contains(u'"'));
    require(cleaned.toUtf8().size() <= 255);
    require(leadingCharacters(cleaned, 150) == cleaned);
    require(FileValidator::sanitizedFileName(cleaned) == cleaned);
    return 0;
}
