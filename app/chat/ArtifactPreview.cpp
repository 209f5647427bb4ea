/*
 * Picks and builds the widget shown above an artifact's source. make asks kindOf which form
 * applies, then hands the text to a builder; a builder that cannot parse its text returns null,
 * and that null travels through inCard to the caller, who then shows the source alone. Nothing is
 * kept between calls, and each widget is created under the parent that the caller passes in.
 */
#include "chat/ArtifactPreview.h"

#include "chat/DelimitedTableView.h"
#include "chat/FittedImage.h"
#include "chat/JSONOutlineModel.h"
#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/SectionCaption.h"
#include "design/TokenPalette.h"
#include "models/JSONValue.h"
#include "rendering/MarkdownView.h"
#include "text/DelimitedTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QTreeView>
#include <QVBoxLayout>

namespace parlane::ArtifactPreview {

namespace {

constexpr qreal cardPadding = 14;
// The rendered drawing never exceeds this many device pixels, whatever size the SVG claims.
constexpr QSize largestRender{1600, 640};
constexpr int outlineHeight = 360;
constexpr int noticeIconSide = 14;

QWidget* svgPreview(const QString& content, QWidget* parent) {
    // The limit counts UTF-8 bytes, not the UTF-16 units of the string, so an accented letter
    // weighs two. The test has to come before the renderer, which parses the whole text in its
    // constructor.
    const QByteArray bytes = content.toUtf8();
    if (bytes.size() > svgByteLimit) {
        return nullptr;
    }
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid()) {
        return nullptr;
    }
    QSizeF natural = renderer.defaultSize();
    if (natural.isEmpty()) {
        natural = renderer.viewBoxF().size();
    }
    // With neither a default size nor a view box there are no proportions to scale by, so the
    // drawing is given up.
    if (natural.isEmpty()) {
        return nullptr;
    }
    // Capped at 2, so a screen at ratio 3 gets a picture drawn at 2. Without a parent there is no
    // screen to ask, and the ratio is 1.
    const qreal ratio = parent != nullptr ? std::min<qreal>(parent->devicePixelRatioF(), 2) : 1;
    QSizeF target = natural * ratio;
    // Only ever shrinks: boundedTo clips each side separately, then scale fits the drawing into
    // that box. At ratio 1, 3200 x 640 is clipped to 1600 x 640 and becomes 1600 x 320, while 100
    // x 50 stays as it is.
    target.scale(target.boundedTo(QSizeF(largestRender)), Qt::KeepAspectRatio);
    // A very flat drawing can round down to no height, and a painter cannot work on an empty
    // image: 4000 x 1 scales to 1600 x 0.4, which rounds to 0 and is raised to 1.
    QImage image(target.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show wherever the drawing paints
    // nothing.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is moved into its widget.
        QPainter painter(&image);
        renderer.render(&painter);
    }
    // Set after painting, so the renderer works in plain pixels. An image 1600 pixels wide at
    // ratio 2 then counts as 800 in the layout.
    image.setDevicePixelRatio(ratio);
    // Centred in the width it gets, at most 320 px high.
    auto* drawing = new FittedImage(std::move(image), parent);
    drawing->setObjectName(QStringLiteral("artifact-svg"));
    drawing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    drawing->setFixedHeight(std::min(imageHeight, drawing->sizeHint().height()));
    return drawing;
}

QWidget* jsonPreview(const QString& content, QWidget* parent) {
    const std::optional<JSONValue> value = JSONValue::parse(content.toUtf8());
    if (!value) {
        return nullptr;
    }
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new SectionCaption(QStringLiteral("Structure"), box));
    auto* tree = new QTreeView(box);
    tree->setObjectName(QStringLiteral("json-outline"));
    tree->setHeaderHidden(true);
    tree->setUniformRowHeights(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setFont(DesignTokens::uiFont(12));
    tree->setIndentation(15);
    auto* model = new JSONOutlineModel(*value, tree);
    tree->setModel(model);
    // The document and its first level start open; deeper levels wait for a click.
    const QModelIndex root = model->index(0, 0);
    tree->expand(root);
    for (int row = 0; row < model->rowCount(root); ++row) {
        tree->expand(model->index(row, 0, root));
    }
    // Opening branches scrolls inside the tree, so the source below it keeps its place.
    tree->setFixedHeight(outlineHeight);
    column->addWidget(tree);
    return box;
}

QWidget* noticeLabel(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("artifact-notice"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* icon = new QLabel(box);
    TokenPalette::symbol(icon, QStringLiteral("info.circle"), noticeIconSide, ColorRole::text2);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QLabel(noticeText(), box);
    text->setWordWrap(true);
    text->setFont(DesignTokens::uiFont(11.5, QFont::Medium));
    TokenPalette::tint(text, QPalette::WindowText, ColorRole::text2);
    row->addWidget(text, 1);
    return box;
}

// Lets a failed builder's null pass, so make need not test each result before wrapping it.
QWidget* inCard(QWidget* content, QWidget* parent) {
    return content != nullptr ? new CardFrame(content, cardPadding, parent) : nullptr;
}

} // namespace

// The order of the tests decides when type and language disagree: type "html" with language
// "markdown" is markdown, not a notice. Without a language, type "CSV" still gives a table,
// because the fallback is lowered, but type "SVG" gives none.
Kind kindOf(const Artifact& artifact) {
    const QString& type = artifact.type;
    const QString language = artifact.language.value_or(type).toLower();
    if (type == u"svg") {
        return Kind::svg;
    }
    if (type == u"markdown" || language == u"md" || language == u"markdown") {
        return Kind::markdown;
    }
    if (language == u"json" || type == u"json") {
        return Kind::json;
    }
    if (language == u"csv" || language == u"tsv") {
        return Kind::table;
    }
    if (language == u"latex" || language == u"tex" || type == u"latex" || type == u"math") {
        return Kind::formula;
    }
    if (type == u"html" || type == u"react" || type == u"mermaid") {
        return Kind::notice;
    }
    return Kind::none;
}

QString formulaMarkdown(const QString& content) {
    // One "$" anywhere is enough to leave the text alone. Plain x^2 has none of the marks and gets
    // a "$$" line above and below.
    if (content.contains(u'$') || content.contains(QStringLiteral("\\[")) ||
        content.contains(QStringLiteral("\\begin{document}"))) {
        return content;
    }
    return QStringLiteral("$$\n") + content + QStringLiteral("\n$$");
}

QString noticeText() {
    return QStringLiteral(
        "Aperçu vivant non disponible dans l'app : Parlane n'embarque aucun moteur web. "
        "La source est ci-dessous ; « Ouvrir dans le navigateur » l'affiche hors de l'app.");
}

QWidget* make(const Artifact& artifact, const QString& content, qreal fontSize, QWidget* parent) {
    switch (kindOf(artifact)) {
    case Kind::svg:
        return inCard(svgPreview(content, parent), parent);
    case Kind::markdown:
    case Kind::formula: {
        auto* markdown = new MarkdownView(fontSize, parent);
        // Both kinds share this branch, so the kind is asked again to decide on the wrapping.
        markdown->setText(kindOf(artifact) == Kind::formula ? formulaMarkdown(content) : content);
        return inCard(markdown, parent);
    }
    case Kind::json:
        return inCard(jsonPreview(content, parent), parent);
    case Kind::table: {
        // Only csv and tsv reach this branch, so whatever is not tsv is split at commas.
        const QChar separator = artifact.language.value_or(artifact.type).toLower() == u"tsv" ? u'\t' : u',';
        const std::optional<DelimitedTable> table = parseDelimited(content, separator, rowLimit);
        return table ? inCard(new DelimitedTableView(*table, parent), parent) : nullptr;
    }
    case Kind::notice:
        return noticeLabel(parent);
    case Kind::none:
        return nullptr;
    }
    return nullptr;
}

} // namespace parlane::ArtifactPreview
