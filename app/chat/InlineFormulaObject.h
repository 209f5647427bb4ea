#pragma once
// Draws a rendered formula inside a paragraph's text: the formula's image tinted with the colour of
// the run it stands in, its baseline on the text baseline. The image, its descent and the TeX travel
// in the character format of the object replacement character, so the document stays a plain value
// of text and formats. Main thread only.
#include "chat/MathRenderer.h"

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
