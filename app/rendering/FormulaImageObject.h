#pragma once
// Draws the images of an exported document (its formulas, which are the document's own image
// resources) where the transcript draws its formulas: an image described by
// `InlineFormulaObject::describe` advances by the formula's width and keeps the formula's baseline on
// the text's; any other image is drawn as Qt would, in the box of its size. The document stays a
// document of standard images, so its HTML copy still carries them. Main thread only.
#include <QObject>
#include <QTextFormat>
#include <QTextObjectInterface>

class QTextDocument;

namespace parlane {

class FormulaImageObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // Makes `document` draw its images through this object; it creates the document's layout.
    static void install(QTextDocument* document);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    static FormulaImageObject& shared();
};

} // namespace parlane
