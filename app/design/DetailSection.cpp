/*
 * Builds a titled block in its constructor: a hairline, then a header with the title at the left
 * and an optional source note at the right, then the caller's content.
 */
#include "design/DetailSection.h"

#include "design/DesignTokens.h"
#include "design/Hairline.h"
#include "design/TokenLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace parlane {

namespace {

QFont detailSectionTitleFont() {
    // A copy, so the letter spacing leaves the shared micro font untouched.
    QFont font = DesignTokens::font(FontRole::micro);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

} // namespace

QString DetailSection::sourceText(const QString& source) {
    return QStringLiteral("Source\u00A0: ") + source;
}

DetailSection::DetailSection(const QString& title, const std::optional<QString>& source, QWidget* content,
                             QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_content(content) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(new Hairline(this));

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* caption = new TokenLabel(ColorRole::text2, detailSectionTitleFont(), this);
    caption->setPlainText(title.toUpper());
    header->addWidget(caption, 0, Qt::AlignTop);
    header->addStretch(1);
    // The stretch can shrink to nothing; this keeps a gap before the source.
    header->addSpacing(8);
    // A present but empty string still gets its line.
    if (source) {
        auto* line = new TokenLabel(ColorRole::muted, DesignTokens::uiFont(10.5), this);
        line->setPlainText(sourceText(*source));
        line->setWordWrap(true);
        line->setAlignment(Qt::AlignRight | Qt::AlignTop);
        line->setSelectable(true);
        // Caps the wrapped note at two lines: a line spacing of 14 gives 30 pixels.
        line->setMaximumHeight(2 * line->fontMetrics().lineSpacing() + 2);
        header->addWidget(line, 0, Qt::AlignTop);
        m_source = line;
    }
    column->addLayout(header);
    // The section takes ownership of the content; null leaves just the header.
    if (content != nullptr) {
        content->setParent(this);
        column->addWidget(content);
    }
}

} // namespace parlane
