#pragma once
// Draws a rendered formula inside a paragraph's text: the formula's image tinted with the colour of
// the run it stands in, its baseline on the text baseline. The image, its descent and the TeX travel
// in the character format of the object replacement character, so the document stays a plain value
// of text and formats. Main thread only.
#include "rendering/MathRenderer.h"

#include <QObject>
#include <QTextCharFormat>
#include <QTextObjectInterface>

class QTextCursor;
class QTextDocument;

namespace parlane {

class InlineFormulaObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int objectType = QTextFormat::UserObject + 1;

    // Lets `document` draw formula objects; safe to call more than once. It creates the document's
    // layout, which lays out whatever the document holds: views install it while still empty.
    static void install(QTextDocument* document);
    // Inserts `formula` at the cursor with `base`'s font and colour; the TeX is its accessible text.
    static void insert(QTextCursor& cursor, const RenderedMath& formula, const QString& tex,
                       const QTextCharFormat& base);
    // The TeX of a formula object's format, empty for any other format.
    static QString tex(const QTextFormat& format);

    // Where a formula stands in a line, kept in a character format so that other objects drawing a
    // formula (the exported documents' images) place it as the transcript does: its alignment and its
    // metrics, with the run's `font`, which decides whether the formula sits on the baseline or is
    // centred on the line.
    static void describe(QTextCharFormat& format, const RenderedMath& formula, const QFont& font);
    static bool isDescribed(const QTextFormat& format);
    // The box the text layout gives a described formula.
    static QSizeF boxSize(const QTextFormat& format);
    // Where a described formula's image goes inside the box `box` the layout placed.
    static QRectF imageRect(const QRectF& box, const QTextFormat& format);
    // Scales a described formula's metrics, for an image drawn smaller than it was rendered.
    static void scale(QTextFormat& format, qreal factor);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    enum Property {
        ImageProperty = QTextFormat::UserProperty + 1,
        DescentProperty,
        SizeProperty,
        TexProperty,
        WidthProperty,
        AscentProperty,
        DepthProperty
    };
    static InlineFormulaObject& shared();
};

} // namespace parlane
