#pragma once
// Every block of a document keeps the glyphs its layout shaped, now and as text is added, so drawing
// it again (a scroll bringing it back into view) never shapes its text a second time. Qt's layouts drop
// their glyphs once laid out unless told otherwise; a new width lays a block out, and shapes it, once
// more. The glyphs last as long as the block's layout: until the text changes or the document goes.
class QTextDocument;

namespace parlane {

void keepShapedGlyphs(QTextDocument* document);

} // namespace parlane
