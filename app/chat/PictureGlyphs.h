#pragma once
// Characters drawn by a font made only of pictures (the colour emoji font: bitmaps, no outlines), made
// images of themselves before a document is drawn into a PDF. Qt embeds such a font in a PDF with
// nothing to draw, so its glyphs left blank gaps; worse, embedding it resizes the one FreeType face
// the whole process shares for that font, after which every font already in use measured emoji at a
// third of their width and the screen drew them over the next word. The PDF writer must never meet
// such a font: each character (a whole grapheme cluster: a flag, a joined sequence) becomes an image
// of itself as the screen draws it, with its advance and its baseline, so the text around it keeps
// its place. The images are the document's own resources, one per cluster, font and colour, so a PDF
// holds each emoji once however often it appears. Main thread only.
class QTextDocument;

namespace parlane::PictureGlyphs {

// Replaces, from position `from` to the end of `document`, every cluster a picture font would draw.
// The document must draw its images through `FormulaImageObject` (an `ExportDocument`).
void replaceWithImages(QTextDocument& document, int from = 0);

} // namespace parlane::PictureGlyphs
