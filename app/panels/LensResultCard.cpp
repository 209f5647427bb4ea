/*
 * Builds the card of a stored lens once, in its constructor. The lens's values decide which parts
 * exist, and the pointer of a part left out stays null, so a caller of those accessors has to
 * check it. The usage text comes from LensTexts::usageLine and goes to a small widget that wraps
 * it by itself. That widget computes its lines afresh for its height and for its painting, so the
 * two must keep using the same function.
 */
#include "panels/LensResultCard.h"

#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/FigureText.h"
#include "design/IconButton.h"
#include "panels/LensCardParts.h"
#include "panels/LensSources.h"
#include "panels/LensTexts.h"
#include "rendering/MarkdownView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QVBoxLayout>

namespace parlane {

namespace {

// The usage line: 10.5 px with tabular digits in `muted`, wrapped at spaces when narrow.
class UsageLine : public QWidget {
public:
    UsageLine(const QString& text, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
        , m_font(DesignTokens::uiFont(10.5)) {
        setObjectName(QStringLiteral("lens-usage"));
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    bool hasHeightForWidth() const override { return true; }
    // Counts the lines that paintEvent will draw at this width, so the layout reserves exactly
    // their height.
    int heightForWidth(int width) const override { return int(lines(width).size()) * lineHeight(); }
    QSize sizeHint() const override {
        // The cast to int drops the fraction, and the extra pixel makes up for it: a text 120.6 px
        // wide asks for 121, so it still fits on one line at its own hint.
        return QSize(int(FigureText::width(m_text, m_font)) + 1, lineHeight());
    }
    // A minimum width of 0 lets a narrow panel shrink the line, which then wraps instead of
    // holding the card wide.
    QSize minimumSizeHint() const override { return QSize(0, lineHeight()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(DesignTokens::shared().color(ColorRole::muted));
        int y = 0;
        for (const QString& line : lines(width())) {
            FigureText::draw(painter, QRectF(0, y, width(), lineHeight()), line, m_font);
            y += lineHeight();
        }
    }

private:
    int lineHeight() const { return int(FigureText::size(QStringLiteral("0"), m_font).height()) + 1; }
    // The parts joined with " · " as long as they fit; a part wider than the line breaks at spaces.
    QStringList lines(int width) const {
        if (m_text.isEmpty()) {
            // An empty text still counts as one line, so the row keeps its height.
            return {QString()};
        }
        static const QString separator = QStringLiteral(" · ");
        QStringList result;
        QString current;
        // Adds a piece to the current line, or ends that line when the piece would pass the width.
        // With "a · b" pending and no room for " · c", "a · b" is stored and "c" starts the next
        // line, the separator at the break being dropped. An empty current line takes its piece
        // whatever the width, so a single word that is too wide stands on a line of its own and no
        // blank line comes before it.
        auto place = [&](const QString& piece, const QString& joint) {
            const QString candidate = current.isEmpty() ? piece : current + joint + piece;
            if (!current.isEmpty() && FigureText::width(candidate, m_font) > width) {
                result << current;
                current = piece;
            } else {
                current = candidate;
            }
        };
        for (const QString& part : m_text.split(separator)) {
            if (FigureText::width(part, m_font) <= width) {
                place(part, separator);
                continue;
            }
            const QStringList words = part.split(u' ');
            // The first word of a too wide part may still end the line of the part before it,
            // hence the separator here and plain spaces for the words that follow.
            place(words.first(), separator);
            for (qsizetype i = 1; i < words.size(); ++i) {
                place(words[i], QStringLiteral(" "));
            }
        }
        // The line being filled has not been stored by `place` yet.
        result << current;
        return result;
    }

    QString m_text;
    QFont m_font;
};

} // namespace

LensResultCard::LensResultCard(const StoredLens& lens, const QString& title, const CatalogStore& catalog,
                               std::function<void()> copied, QWidget* parent)
    : QWidget(parent)
    , m_lens(lens)
    , m_title(title) {
    setObjectName(QStringLiteral("lens-result"));
    setAccessibleName(QStringLiteral("lens-result"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new LensCardFrame(this);
    outer->addWidget(frame);
    QVBoxLayout* column = frame->column();
    m_header = new LensCardHeader(catalog, frame);
    m_header->show(title, lens.modelId, false);
    // The handler keeps its own copy of the content, because `lens` is a reference that may be
    // gone by the time of the click. `copied` is called without a check, so it must hold a
    // function.
    m_copy = new IconButton(QStringLiteral("doc.on.doc"), QStringLiteral("Copier le résultat"),
                            IconButton::Role::none, [content = lens.content, copied = std::move(copied)] {
                                QClipboard* clipboard = QGuiApplication::clipboard();
                                clipboard->clear();
                                clipboard->setText(content);
                                copied();
                            });
    m_header->setButton(m_copy);
    column->addWidget(m_header);
    if (!lens.sources.isEmpty()) {
        m_sources = new LensSources(frame);
        m_sources->setSources(lens.sources);
        column->addWidget(m_sources);
    }
    // Exactly one of m_empty and m_markdown is made.
    if (lens.isEmpty()) {
        m_empty = new ElidedLabel(QStringLiteral("Cette lens est vide."), 1, frame);
        m_empty->setFont(DesignTokens::uiFont(11.5, QFont::Medium));
        m_empty->setColorRole(ColorRole::muted);
        column->addWidget(m_empty);
    } else {
        m_markdown = new MarkdownView(LensCardFrame::markdownSize, frame);
        m_markdown->setObjectName(QStringLiteral("lens-text"));
        m_markdown->setText(lens.content);
        column->addWidget(m_markdown);
    }
    // An error is shown in addition to the text or the empty notice, not in place of it.
    if (lens.error && !lens.error->isEmpty()) {
        m_error = new LensErrorLine(frame);
        m_error->setText(*lens.error);
        column->addWidget(m_error);
    }
    m_usageText = LensTexts::usageLine(lens);
    column->addWidget(new UsageLine(m_usageText, frame));
}

} // namespace parlane
