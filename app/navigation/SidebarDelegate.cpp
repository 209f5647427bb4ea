/*
 * Measures and paints the rows of the sidebar list and shows tooltips for titles that were cut.
 * sizeHint gives each kind of row its height, paint draws the background and hands the content to
 * one paint method per kind, and helpEvent works out again how much width a title had. These three
 * share no stored layout: each computes the same insets, gaps and wrapping for itself, so a number
 * changed in one has to change in the others. Text goes through drawLine for single lines, and
 * through joined, wrapSnippet and drawSnippet for search snippets with highlighted words.
 */
#include "navigation/SidebarDelegate.h"

#include "catalog/CatalogIdentity.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/IconTable.h"
#include "design/ModelMark.h"
#include "design/StaticTextCache.h"
#include "design/TextElision.h"
#include "navigation/SidebarListModel.h"
#include "navigation/SidebarRowText.h"
#include "navigation/StreamingDot.h"
#include "shell/LibrarySection.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>
#include <memory>
#include <vector>

namespace parlane {

namespace {

// paintConversation, titleRight and dotRect all build on these two, so one badge takes a slot of
// 10 + 5 = 15 pixels in each of them.
constexpr qreal badgeSize = 10;
constexpr qreal badgeSpacing = 5;
constexpr qreal subtitleMark = 10;
constexpr qreal hitMark = 11;
// Part of leastWidth as well as of the drawing: a larger symbol makes the sidebar's least width
// grow with it.
constexpr qreal librarySymbol = 15;
constexpr qreal stateSymbol = 12;

QColor sidebarDelegateRole(ColorRole colorRole) {
    return DesignTokens::shared().color(colorRole);
}

const QFont& sidebarDelegateTitleFont() {
    return DesignTokens::font(FontRole::body);
}
const QFont& sidebarDelegateSubtitleFont() {
    return DesignTokens::font(FontRole::caption2);
}
const QFont& sidebarDelegateHeaderFont() {
    return DesignTokens::font(FontRole::label);
}
const QFont& calloutFont() {
    return DesignTokens::font(FontRole::callout);
}
// Built at the first call and kept, so the reference stays valid and painting a row creates no new
// font.
const QFont& sidebarDelegateCaptionFont() {
    static const QFont font = DesignTokens::uiFont(11);
    return font;
}
const QFont& captionSemibold() {
    static const QFont font = DesignTokens::uiFont(11, QFont::DemiBold);
    return font;
}
const QFont& snippetHighlightFont() {
    static const QFont font = DesignTokens::uiFont(11, QFont::Bold);
    return font;
}

// Draws `text` on one line from `x`, centred on `centreY`, elided to `maxWidth`; returns its width.
// Titles and names are prose, shown whole in the row's tooltip when cut (SidebarDelegate::helpEvent).
qreal drawLine(QPainter& painter, qreal x, qreal centreY, qreal maxWidth, const QString& text,
               const QFont& font, const QColor& color, TextCut cut = TextCut::information) {
    // With no room or no text nothing is drawn and the width is 0. paintConversation relies on
    // that 0 to leave out the gap after a project name that did not fit.
    if (maxWidth <= 1 || text.isEmpty()) {
        return 0;
    }
    const QString shown = elidedText(text, font, maxWidth, Qt::ElideRight, cut);
    const QSizeF size = StaticTextCache::size(shown, font);
    painter.setPen(color);
    StaticTextCache::draw(painter, QRectF(x, centreY - size.height() / 2, size.width() + 1, size.height()),
                          shown, font);
    // Capped so that what the caller places after the text never starts beyond the width it
    // allowed.
    return std::min(size.width(), maxWidth);
}

qreal sidebarDelegateLineHeight(const QFont& font) {
    // Rounded up to whole pixels, so that the heights sizeHint adds up and the steps used in
    // painting agree: 13.2 counts as 14 in both.
    return std::ceil(QFontMetricsF(font).height());
}

// A snippet as one text with its highlighted ranges; line breaks read as spaces on one line.
struct Snippet {
    QString text;
    QList<QTextLayout::FormatRange> highlights;
};

// Ranges are positions in the joined text: the runs "see ", "Qt" (highlighted) and " docs" give
// "see Qt docs" with one range at 4 of length 2.
Snippet joined(const QList<SearchHit::Run>& runs) {
    Snippet snippet;
    QTextCharFormat highlight;
    highlight.setFont(snippetHighlightFont());
    highlight.setForeground(sidebarDelegateRole(ColorRole::accent));
    for (const SearchHit::Run& run : runs) {
        const int start = int(snippet.text.size());
        snippet.text += run.text;
        if (run.highlighted) {
            snippet.highlights.append({start, int(run.text.size()), highlight});
        }
    }
    // Each break is replaced by exactly one space, which keeps the length and therefore the ranges
    // collected above; a "\r\n" becomes two spaces.
    for (QChar& character : snippet.text) {
        if (character == u'\n' || character == u'\r' || character == QChar::LineSeparator ||
            character == QChar::ParagraphSeparator) {
            character = u' ';
        }
    }
    return snippet;
}

// One laid-out line of a snippet: its text (elided for a cut last line) with the highlights on it.
struct SnippetLine {
    QString text;
    QList<QTextLayout::FormatRange> highlights;
};

// Breaks the snippet into at most `maxLines` lines, each with its own text and with highlights
// counted from its own start. sizeHint uses the number of lines and paintMessageHit draws them, so
// both must pass the same width and limit.
QList<SnippetLine> wrapSnippet(const Snippet& snippet, qreal width, int maxLines) {
    QList<SnippetLine> lines;
    if (snippet.text.isEmpty() || width <= 1) {
        return lines;
    }
    QTextLayout layout(snippet.text, sidebarDelegateCaptionFont());
    // Set before the lines are made: highlighted words are bold and wider, and the breaks have to
    // allow for that.
    layout.setFormats(snippet.highlights);
    QTextOption wrapping;
    // A word longer than the line, such as a long path, is broken inside rather than left to run
    // over the edge.
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    QList<std::pair<int, int>> spans;
    layout.beginLayout();
    // Ends at the line limit or when the text is used up, whichever comes first. Only start and
    // length are kept, as the layout itself does not outlive this function.
    while (spans.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    for (qsizetype position = 0; position < spans.size(); ++position) {
        auto [start, length] = spans.at(position);
        const bool last = position == spans.size() - 1;
        SnippetLine line;
        // Only the last line can have text after it. With 120 characters in all and a last line
        // covering 80 to 110, the 40 characters from 80 on are handed to the elision.
        if (last && start + length < snippet.text.size()) {
            // Text is left over: the last line takes the rest, cut with "…". Measured in the bold
            // font so that a highlighted word never pushes past the edge.
            line.text = elidedText(snippet.text.mid(start), snippetHighlightFont(), width, Qt::ElideRight,
                                   TextCut::prose);
            // From here on the length is that of the elided text, so the loop below clips
            // highlights to what is really shown.
            length = int(line.text.size());
        } else {
            line.text = snippet.text.mid(start, length).trimmed();
        }
        for (const QTextLayout::FormatRange& highlight : snippet.highlights) {
            // Cuts each highlight to the part on this line. A highlight from 38 to 46, with lines
            // covering 10 to 40 and 40 to 70, gives the first line a range at 28 of length 2 and
            // the second a range at 0 of length 6. A highlight elsewhere leaves `to` at or below
            // `from` and is skipped.
            const int from = std::max(highlight.start, start);
            const int to = std::min(highlight.start + highlight.length, start + length);
            if (to > from) {
                line.highlights.append({from - start, to - from, highlight.format});
            }
        }
        lines.append(line);
    }
    return lines;
}

// Draws lines already broken by wrapSnippet, `origin` being the top left corner of the first. The
// pen colours the plain text; highlighted ranges bring their own colour and font.
void drawSnippet(QPainter& painter, const QList<SnippetLine>& lines, QPointF origin) {
    painter.setPen(sidebarDelegateRole(ColorRole::text2));
    for (const SnippetLine& line : lines) {
        QTextLayout layout(line.text, sidebarDelegateCaptionFont());
        layout.setFormats(line.highlights);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        // Wide enough that the line cannot wrap a second time: its breaks are already decided.
        textLine.setLineWidth(1e6);
        layout.endLayout();
        layout.draw(&painter, origin);
        // The same line height sizeHint multiplies by the number of lines, so the last line ends
        // inside the row.
        origin.ry() += sidebarDelegateLineHeight(sidebarDelegateCaptionFont());
    }
}

// Selection wins over hovering: a selected row under the pointer keeps the full accent fill, and
// only a row that is merely hovered gets the fainter one.
void fillRowBackground(QPainter& painter, const QRectF& rect, const QStyleOptionViewItem& option) {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    if (!selected && !hovered) {
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(rect, 8, 8);
    QColor fill = sidebarDelegateRole(selected ? ColorRole::accentSoft : ColorRole::surface2);
    if (!selected) {
        fill.setAlphaF(0.7f);
    }
    painter.fillPath(shape, fill);
}

// The kinds of row that show hovering and selection. Headers, notices and list states get no
// background in either state.
bool isButtonRow(SidebarRow::Kind kind) {
    return kind == SidebarRow::Kind::library || kind == SidebarRow::Kind::conversation ||
           kind == SidebarRow::Kind::titleHit || kind == SidebarRow::Kind::messageHit;
}

} // namespace

SidebarDelegate::SidebarDelegate(const CatalogStore& catalog, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_catalog(catalog) {}

// Wraps exactly as painting does and returns the texts alone, without the highlights.
QStringList SidebarDelegate::snippetLines(const QList<SearchHit::Run>& runs, int width) {
    QStringList texts;
    for (const SnippetLine& line : wrapSnippet(joined(runs), width, snippetLineLimit)) {
        texts.append(line.text);
    }
    return texts;
}

// Spans five badge slots, 5 × 15 = 75 pixels to the left of the content's edge, plus 2, over the
// full height of the row. It needs only the row's rectangle, not the badges the row really has.
QRect SidebarDelegate::dotRect(const QRect& rowRect) {
    // The dot is the first badge, so it sits left of the others; the whole badge strip is repainted.
    const int right = rowRect.right() - sidePadding - textInset;
    return QRect(right - 5 * int(badgeSize + badgeSpacing), rowRect.top(),
                 5 * int(badgeSize + badgeSpacing) + 2, rowRect.height());
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The cast is unchecked: the index has to come straight from a SidebarListModel. With a proxy
    // model in between, this would read the wrong type.
    const auto* model = static_cast<const SidebarListModel*>(index.model());
    const SidebarRow& row = model->rowAt(index.row());
    // The tree view asks for heights without a width: rows take the viewport's.
    int width = option.rect.width();
    // Applies only if the delegate's parent is the view itself. A width given in the option is
    // always preferred.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(parent()); view != nullptr && width <= 0) {
        width = view->viewport()->width();
    }
    switch (row.kind) {
    case SidebarRow::Kind::header:
        return {width, headerHeight};
    case SidebarRow::Kind::library:
    case SidebarRow::Kind::titleHit:
        return {width, libraryHeight};
    case SidebarRow::Kind::conversation:
        return {width, conversationHeight};
    case SidebarRow::Kind::offlineNotice: {
        // The width paintState has left for the notice: the row without its insets, the symbol and
        // the 6 pixel gap. At least 1, so that a very narrow view still gives a usable width for
        // wrapping.
        const int textWidth = std::max(1, width - 2 * (sidePadding + textInset) - int(stateSymbol) - 6);
        const int lines =
            int(ElidedLabel::wrappedLines(row.text, sidebarDelegateCaptionFont(), textWidth, 3).size());
        return {width,
                std::max(26, 10 + lines * int(sidebarDelegateLineHeight(sidebarDelegateCaptionFont())))};
    }
    case SidebarRow::Kind::listState:
    case SidebarRow::Kind::searching:
    case SidebarRow::Kind::noResults: {
        const int textWidth = std::max(1, width - 2 * (sidePadding + textInset));
        const int lines = int(ElidedLabel::wrappedLines(row.text, calloutFont(), textWidth, 3).size());
        return {width, 16 + lines * int(sidebarDelegateLineHeight(calloutFont()))};
    }
    case SidebarRow::Kind::messageHit: {
        const int textWidth = std::max(1, width - 2 * (sidePadding + textInset));
        // The snippet is wrapped here only to count its lines; paintMessageHit wraps it again to
        // draw them.
        const qsizetype lines =
            wrapSnippet(joined(row.hit.highlightedSnippet()), textWidth, snippetLineLimit).size();
        // The 14 is 7 above the title (the 1 pixel inset from paint and the 6 from
        // paintMessageHit) and 7 below the snippet; the 2 is the gap between them. With a title
        // and two snippet lines each 14 high, that is 14 + 14 + 2 + 28 = 58.
        return {width, int(14 + sidebarDelegateLineHeight(captionSemibold()) + 2 +
                           lines * sidebarDelegateLineHeight(sidebarDelegateCaptionFont()))};
    }
    }
    // Reached only by a kind without a case above, since each case returns.
    return {width, libraryHeight};
}

void SidebarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const auto* model = static_cast<const SidebarListModel*>(index.model());
    const SidebarRow& row = model->rowAt(index.row());
    // The painter is shared with the rows that follow: pen and render hints changed here are put
    // back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // One pixel less above and below keeps the backgrounds of two neighbouring rows 2 pixels
    // apart.
    const QRectF rect = QRectF(option.rect).adjusted(sidePadding, 1, -sidePadding, -1);
    // Drawn first, since everything else lies on top of it.
    if (isButtonRow(row.kind)) {
        fillRowBackground(*painter, rect, option);
    }
    const QRectF content = rect.adjusted(textInset, 0, -textInset, 0);
    switch (row.kind) {
    case SidebarRow::Kind::header:
        paintHeader(*painter, content, row, option.state.testFlag(QStyle::State_MouseOver),
                    model->workspaceExpanded());
        break;
    case SidebarRow::Kind::library:
        paintLibrary(*painter, content, row);
        break;
    case SidebarRow::Kind::conversation:
        paintConversation(*painter, content, model->conversation(row), model->isStreaming(row), model->now());
        break;
    case SidebarRow::Kind::titleHit:
        drawLine(*painter, content.left(), content.center().y(), content.width(), row.hit.title,
                 sidebarDelegateTitleFont(), sidebarDelegateRole(ColorRole::text), TextCut::prose);
        break;
    case SidebarRow::Kind::messageHit:
        paintMessageHit(*painter, content, row);
        break;
    // Takes the offline notice, the list state, the searching row and the one for no results;
    // paintState tells them apart.
    default:
        paintState(*painter, content, row);
        break;
    }
    painter->restore();
}

void SidebarDelegate::paintHeader(QPainter& painter, const QRectF& rect, const SidebarRow& row, bool hovered,
                                  bool expanded) const {
    // Measured from the bottom, so that any extra header height becomes space above the text and
    // the header stays close to the rows it introduces.
    const qreal centreY = rect.bottom() - 9;
    const bool foldable = row.key == QLatin1String(SidebarRow::workspaceKey);
    // A foldable header keeps 16 pixels free for the chevron: a gap of 5 and its 9 pixels, with 2
    // to spare. The returned width places the chevron right after the text, cut or not.
    const qreal width = drawLine(painter, rect.left(), centreY, rect.width() - (foldable ? 16 : 0), row.text,
                                 sidebarDelegateHeaderFont(), sidebarDelegateRole(ColorRole::muted));
    if (foldable) {
        QColor chevron = sidebarDelegateRole(ColorRole::muted);
        chevron.setAlphaF(hovered ? 1.0f : 0.6f);
        IconTable::paint(painter, QRectF(rect.left() + width + 5, centreY - 4.5, 9, 9),
                         expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                         chevron);
    }
}

void SidebarDelegate::paintLibrary(QPainter& painter, const QRectF& rect, const SidebarRow& row) const {
    const qreal centreY = rect.center().y();
    if (row.section) {
        IconTable::paint(painter,
                         QRectF(rect.left(), centreY - librarySymbol / 2, librarySymbol, librarySymbol),
                         symbol(*row.section), sidebarDelegateRole(ColorRole::accent));
    }
    // Does not depend on whether a symbol was drawn, so the names line up in all library rows.
    const qreal x = rect.left() + librarySymbol + 9;
    drawLine(painter, x, centreY, rect.right() - x, SidebarRowText::title(row), sidebarDelegateTitleFont(),
             sidebarDelegateRole(ColorRole::text));
}

// Where a conversation's title has to end: the same sum paintConversation reaches while drawing
// its badges, without drawing. Two ordinary badges take 2 × 15 + 2 = 32 pixels off the right edge.
// If the two methods differ, helpEvent judges by a width the title never had.
qreal SidebarDelegate::titleRight(const QRectF& content, const Conversation& conversation, bool streaming) {
    const QList<SidebarRowText::Badge> badges = SidebarRowText::badges(conversation, streaming);
    qreal right = content.right();
    for (const SidebarRowText::Badge& badge : badges) {
        right -= (badge.kind == SidebarRowText::Badge::Kind::streaming ? StreamingDot::diameter : badgeSize) +
                 badgeSpacing;
    }
    return right - (badges.isEmpty() ? 0 : 2);
}

int SidebarDelegate::leastWidth() {
    // The names of the library's screens are what the sidebar is for: never cut.
    qreal widest = 0;
    for (const LibrarySection section : allLibrarySections()) {
        widest = std::max(widest, StaticTextCache::size(title(section), sidebarDelegateTitleFont()).width());
    }
    // Adds up what paintLibrary puts around a name: symbol, gap of 9 and the insets on both sides.
    // Rounded up, as a fraction of a pixel too little could already cut the widest name.
    return int(std::ceil(widest + librarySymbol + 9 + 2 * (textInset + sidePadding)));
}

bool SidebarDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                const QStyleOptionViewItem& option, const QModelIndex& index) {
    const auto* model = static_cast<const SidebarListModel*>(index.model());
    // An invalid index has no model, so it goes to the base class together with events other than
    // tooltips.
    if (event->type() != QEvent::ToolTip || model == nullptr) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    // A title or a name cut to its row shows whole in the tooltip.
    const SidebarRow& row = model->rowAt(index.row());
    // The content rectangle of paint, rebuilt from the option: the widths below are only right
    // while both use the same insets.
    const QRectF content =
        QRectF(option.rect).adjusted(sidePadding + textInset, 1, -sidePadding - textInset, -1);
    bool shown = false;
    switch (row.kind) {
    case SidebarRow::Kind::conversation: {
        const Conversation& conversation = model->conversation(row);
        shown = showCutText(event, view, option.rect, conversation.title, sidebarDelegateTitleFont(),
                            titleRight(content, conversation, model->isStreaming(row)) - content.left());
        break;
    }
    case SidebarRow::Kind::titleHit:
        shown =
            showCutText(event, view, option.rect, row.hit.title, sidebarDelegateTitleFont(), content.width());
        break;
    case SidebarRow::Kind::messageHit:
        // Less the model mark and its gap of 5, as in paintMessageHit; a hit without a model has
        // the full width for its title.
        shown = showCutText(event, view, option.rect, row.hit.title, captionSemibold(),
                            content.width() - (row.hit.modelId ? hitMark + 5 : 0));
        break;
    default:
        break;
    }
    // Removes a tooltip still open from another row when this one has nothing to show.
    if (!shown) {
        QToolTip::hideText();
    }
    return true;
}

void SidebarDelegate::paintConversation(QPainter& painter, const QRectF& rect,
                                        const Conversation& conversation, bool streaming,
                                        const QDateTime& now) const {
    const qreal centreY = rect.center().y();

    // Badges, right to left from the trailing edge.
    const QList<SidebarRowText::Badge> badges = SidebarRowText::badges(conversation, streaming);
    qreal right = rect.right();
    // Starts with the last badge at the edge and moves left, so the badges read in list order from
    // left to right. `right` ends up as the limit for both the title and the subtitle.
    for (qsizetype position = badges.size() - 1; position >= 0; --position) {
        const SidebarRowText::Badge& badge = badges.at(position);
        if (badge.kind == SidebarRowText::Badge::Kind::streaming) {
            StreamingDot::paint(painter, QPointF(right - StreamingDot::diameter / 2, centreY));
            right -= StreamingDot::diameter + badgeSpacing;
            continue;
        }
        const ColorRole color =
            badge.kind == SidebarRowText::Badge::Kind::favorite ? ColorRole::accent : ColorRole::text2;
        IconTable::paint(painter, QRectF(right - badgeSize, centreY - badgeSize / 2, badgeSize, badgeSize),
                         badge.symbol, sidebarDelegateRole(color));
        right -= badgeSize + badgeSpacing;
    }
    // Extra air between the text and the first badge; titleRight takes off the same 2.
    right -= badges.isEmpty() ? 0 : 2;

    const qreal titleHeight = sidebarDelegateLineHeight(sidebarDelegateTitleFont());
    const qreal subtitleHeight = sidebarDelegateLineHeight(sidebarDelegateSubtitleFont());
    // Centres title, 1 pixel gap and subtitle as one block. With heights 17 and 13 it starts 15.5
    // above the middle, which puts the title's centre 7 above it and the subtitle's 9 below.
    const qreal top = centreY - (titleHeight + 1 + subtitleHeight) / 2;
    drawLine(painter, rect.left(), top + titleHeight / 2, right - rect.left(), conversation.title,
             sidebarDelegateTitleFont(), sidebarDelegateRole(ColorRole::text), TextCut::prose);

    // Subtitle: model mark, project, date.
    const qreal subtitleY = top + titleHeight + 1 + subtitleHeight / 2;
    qreal x = rect.left();
    if (conversation.modelId) {
        const ModelIdentity identity = CatalogIdentity::identity(m_catalog, conversation.modelId);
        // Keeps the reduced opacity to the mark; the project name and the date after it are drawn
        // at full strength.
        painter.save();
        painter.setOpacity(0.75);
        ModelMark::paint(painter, QRectF(x, subtitleY - subtitleMark / 2, subtitleMark, subtitleMark),
                         subtitleMark, identity.logo, identity.creatorName, false);
        painter.restore();
        x += subtitleMark + 4;
    }
    const QString date = SidebarRowText::dateText(conversation, now);
    // Measured before the project name is drawn, because the name gives way to the date.
    const qreal dateWidth = StaticTextCache::size(date, sidebarDelegateSubtitleFont()).width();
    if (conversation.projectName) {
        // A colour that cannot be read from the project falls back to the ordinary secondary text
        // colour.
        const QColor color =
            colorFromHex(conversation.projectColor).value_or(sidebarDelegateRole(ColorRole::text2));
        // Leaves room for the date and a gap of 4: with `right` at 200, x at 24 and a date 40
        // wide, the name gets 132 and is elided beyond that.
        const qreal width =
            drawLine(painter, x, subtitleY, right - x - dateWidth - 4, *conversation.projectName,
                     sidebarDelegateSubtitleFont(), color, TextCut::prose);
        // A name that was not drawn takes no gap either, so the date moves up to its place.
        x += width > 0 ? width + 4 : 0;
    }
    drawLine(painter, x, subtitleY, right - x, date, sidebarDelegateSubtitleFont(),
             sidebarDelegateRole(ColorRole::muted));
}

void SidebarDelegate::paintState(QPainter& painter, const QRectF& rect, const SidebarRow& row) const {
    if (row.kind == SidebarRow::Kind::offlineNotice) {
        const qreal centreY = rect.center().y();
        IconTable::paint(painter, QRectF(rect.left(), centreY - stateSymbol / 2, stateSymbol, stateSymbol),
                         QStringLiteral("wifi.slash"), sidebarDelegateRole(ColorRole::text2));
        // The notice wraps rather than lose its end.
        const qreal x = rect.left() + stateSymbol + 6;
        const QStringList lines =
            ElidedLabel::wrappedLines(row.text, sidebarDelegateCaptionFont(), int(rect.right() - x), 3);
        const qreal height = sidebarDelegateLineHeight(sidebarDelegateCaptionFont());
        // The centre of the first line, chosen so that all lines together sit around the middle:
        // three lines of height 14 start 14 above it, a single line starts on it.
        qreal lineY = centreY - (lines.size() - 1) * height / 2;
        for (const QString& line : lines) {
            drawLine(painter, x, lineY, rect.right() - x, line, sidebarDelegateCaptionFont(),
                     sidebarDelegateRole(ColorRole::text2));
            lineY += height;
        }
        return;
    }
    qreal x = rect.left();
    if (row.kind == SidebarRow::Kind::searching) {
        // A small spinner: an arc turning once a second (the view repaints it while it shows).
        const qreal angle = double(QDateTime::currentMSecsSinceEpoch() % 1000) / 1000.0 * 360.0;
        const QRectF spinner(x + 1, rect.center().y() - 6, 12, 12);
        QPen pen(sidebarDelegateRole(ColorRole::muted), 1.6);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // drawArc counts in sixteenths of a degree, counter-clockwise when positive, so the
        // negated angle turns the arc clockwise. At 250 ms into the second the angle is 90 and the
        // start is -1440; the arc always covers 270 degrees.
        painter.drawArc(spinner, int(-angle * 16), 270 * 16);
        // The spinner ends 13 pixels in, which leaves 7 before the text.
        x += 20;
    }
    const QStringList lines = ElidedLabel::wrappedLines(row.text, calloutFont(), int(rect.right() - x),
                                                        row.kind == SidebarRow::Kind::noResults ? 3 : 1);
    const qreal height = sidebarDelegateLineHeight(calloutFont());
    qreal centreY = rect.center().y() - (lines.size() - 1) * height / 2;
    for (const QString& line : lines) {
        drawLine(painter, x, centreY, rect.right() - x, line, calloutFont(),
                 sidebarDelegateRole(ColorRole::text2));
        centreY += height;
    }
}

void SidebarDelegate::paintMessageHit(QPainter& painter, const QRectF& rect, const SidebarRow& row) const {
    const SearchHit& hit = row.hit;
    const qreal titleHeight = sidebarDelegateLineHeight(captionSemibold());
    // The 6 pixels above the title are part of the height sizeHint worked out for this row, as is
    // the 2 pixel gap before the snippet.
    const qreal titleY = rect.top() + 6 + titleHeight / 2;
    qreal x = rect.left();
    // Only a hit with a model has a mark; without one the title starts at the left edge, level
    // with the snippet.
    if (hit.modelId) {
        const ModelIdentity identity = CatalogIdentity::identity(m_catalog, hit.modelId);
        ModelMark::paint(painter, QRectF(x, titleY - hitMark / 2, hitMark, hitMark), hitMark, identity.logo,
                         identity.creatorName, false);
        x += hitMark + 5;
    }
    drawLine(painter, x, titleY, rect.right() - x, hit.title, captionSemibold(),
             sidebarDelegateRole(ColorRole::text), TextCut::prose);
    // Has to use the width and the line limit of sizeHint: one line more than was counted there
    // would run out of the row.
    const QList<SnippetLine> lines =
        wrapSnippet(joined(hit.highlightedSnippet()), rect.width(), snippetLineLimit);
    drawSnippet(painter, lines, QPointF(rect.left(), rect.top() + 6 + titleHeight + 2));
}

} // namespace parlane
