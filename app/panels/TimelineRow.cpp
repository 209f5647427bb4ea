/*
 * Draws one timeline event as a clickable row: a rail with an icon, a header with title, badge and
 * time, then detail lines. setEvent() turns an event into lines and texts and may be called again
 * for another event, so a row can be reused. Heights come from detailLineHeight(), which
 * heightFor(), placeBranchButton() and paintContent() each add up in the same way; a change to one
 * of these walks must be made in all three. Painting goes into a kept pixmap that is redrawn only
 * after it was dropped or no longer fits the widget, with the focus ring drawn on top.
 */
#include "panels/TimelineRow.h"

#include "design/ChipStyle.h"
#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/IconTable.h"
#include "design/ModelChip.h"
#include "design/PlainText.h"
#include "design/RouteBadge.h"
#include "design/StaticTextCache.h"
#include "design/TextElision.h"
#include "panels/TimelineAccessible.h"
#include "panels/TimelineTexts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>

namespace parlane {

namespace {

constexpr qreal timelineRowIconFrame = 18;
// The icon's circle spans y 9 to 27 (9 + 18). The rail's two pieces stop at these edges, and
// heightFor() never returns less than 27.
constexpr qreal iconTop = 9;
constexpr qreal timelineRowChipSpacing = 4;
constexpr qreal arrowSize = 9;
constexpr qreal timeGap = 4;

// The fonts are function statics, made on first use, because a QFont must not be built before the
// application object exists.
const QFont& timelineRowTitleFont() {
    static const QFont font = DesignTokens::uiFont(13, QFont::Medium);
    return font;
}

const QFont& timelineRowBadgeFont() {
    static const QFont font = DesignTokens::uiFont(10.5, QFont::DemiBold);
    return font;
}

const QFont& timeFont() {
    static const QFont font = DesignTokens::uiFont(10.5);
    return font;
}

// Measuring and painting both use these options; separate ones would let a chip be drawn at a size
// other than the one reserved for it.
const ModelChip::Options& timelineRowChipOptions() {
    static const ModelChip::Options options{13, DesignTokens::uiFont(11.5, QFont::Medium), true, false,
                                            false};
    return options;
}

// Rounded up so that line heights add up in whole pixels without cutting a glyph: 15.2 gives 16.
int lineHeightOf(const QFont& font) {
    return int(std::ceil(QFontMetricsF(font).height()));
}

// The height of a text line of `style`, measured once.
int styleHeight(TimelineDetailLine::Style style) {
    // Indexed by the style's enum value. A new style needs a larger array and a place in the loop
    // below, otherwise its height reads as 0 or past the end.
    static const std::array<int, 4> heights = [] {
        std::array<int, 4> measured{};
        for (const auto each : {TimelineDetailLine::Style::detail, TimelineDetailLine::Style::meta,
                                TimelineDetailLine::Style::small, TimelineDetailLine::Style::status}) {
            measured[size_t(each)] = lineHeightOf(TimelineDetailLine::font(each));
        }
        return measured;
    }();
    return heights[size_t(style)];
}

// A chip's height needs no layout of its name: the mark, the font's line and the route badge.
int chipHeight(const std::optional<ModelIdentity>& identity) {
    if (!identity) {
        return 0;
    }
    static const int bare = int(std::ceil(
        std::max(timelineRowChipOptions().markSize, QFontMetricsF(timelineRowChipOptions().font).height())));
    static QHash<QString, int> byRoute; // routes are few
    // The name plays no part in the height, so the route alone is the key. A route without a badge
    // gets the bare height; a badge taller than that raises it.
    auto found = byRoute.constFind(identity->route);
    if (found == byRoute.constEnd()) {
        const int badge = RouteBadge::isShown(identity->route)
                              ? int(std::ceil(RouteBadge::sizeFor(identity->route).height()))
                              : 0;
        found = byRoute.insert(identity->route, std::max(bare, badge));
    }
    return found.value();
}

int timelineRowHeaderHeight() {
    static const int height = std::max(lineHeightOf(timelineRowTitleFont()), lineHeightOf(timeFont()));
    return height;
}

// Without an identity this is an invalid size of -1 by -1, not 0 by 0, so callers test the
// identity or take a maximum before they use it.
QSize chipSize(const std::optional<ModelIdentity>& identity) {
    return identity ? ModelChip::idealSize(*identity, timelineRowChipOptions()) : QSize();
}

// A chip's width, measured once per name and route (a long timeline names few models).
int chipWidth(const std::optional<ModelIdentity>& identity) {
    if (!identity) {
        return 0;
    }
    static QHash<QString, int> widths;
    // The line break keeps name and route apart, so that "ab" with "c" and "a" with "bc" do not
    // share an entry.
    const QString key = identity->name + QChar(u'\n') + identity->route;
    auto found = widths.constFind(key);
    if (found == widths.constEnd()) {
        found = widths.insert(key, chipSize(identity).width());
    }
    return found.value();
}

// Whether the two chips of a model change fit side by side in `width`.
bool changeFitsOnOneLine(const TimelineDetailLine& line, qreal width) {
    qreal needed = arrowSize + chipWidth(line.to) + (line.to ? timelineRowChipSpacing : 0);
    if (line.from) {
        needed += chipWidth(line.from) + timelineRowChipSpacing;
    }
    return needed <= width;
}

// A meta line's figures on the lines `width` needs: they wrap at their separators rather than be cut.
QStringList metaLines(const TimelineDetailLine& line, qreal width) {
    const QFont& font = TimelineDetailLine::font(line.style);
    return linesAtSeparators(line.text, width,
                             [&font](const QString& part) { return FigureText::width(part, font); });
}

// The height of one detail line without the spacing above it, which callers add themselves. A
// model line without a model has height 0 but still takes that spacing.
int detailLineHeight(const TimelineDetailLine& line, qreal width) {
    switch (line.kind) {
    case TimelineDetailLine::Kind::text:
        if (line.style == TimelineDetailLine::Style::meta) {
            return int(metaLines(line, width).size()) * styleHeight(line.style);
        }
        return styleHeight(line.style);
    case TimelineDetailLine::Kind::model:
        return chipHeight(line.to);
    case TimelineDetailLine::Kind::modelChange: {
        // The arrow counts as well, so a change without any chip is still 9 high.
        const int chip = std::max({chipHeight(line.from), chipHeight(line.to), int(arrowSize)});
        if (!line.from || changeFitsOnOneLine(line, width)) {
            return chip;
        }
        // Wrapped form: the old model's chip on the first line, the arrow and the new model's chip
        // on the second.
        return chipHeight(line.from) + TimelineRow::lineSpacing +
               std::max(chipHeight(line.to), int(arrowSize));
    }
    case TimelineDetailLine::Kind::branchButton: {
        // One title for every branch: measured once, not per event of a long timeline.
        static const int buttonHeight = ChipStyle{}.sizeFor(TimelineDetails::openBranchTitle).height();
        // The extra pixel is the gap above the button, which placeBranchButton() takes off again.
        // A title other than the shared one is measured at each call.
        return 1 + (line.text == TimelineDetails::openBranchTitle ? buttonHeight
                                                                  : ChipStyle{}.sizeFor(line.text).height());
    }
    }
    return 0;
}

// Never negative, so a row narrower than its paddings gets a text width of 0.
qreal textWidthOf(int rowWidth) {
    return std::max(0, rowWidth - TimelineRow::textLeft - TimelineRow::trailingPadding);
}

// One line of `text` in `rect`, cut at its end when wider (a title, an excerpt of a message the row
// leads to: prose); laid out once for repaints.
void timelineRowDrawLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font) {
    const QString shown = StaticTextCache::size(text, font).width() <= rect.width()
                              ? text
                              : elidedText(text, font, rect.width(), Qt::ElideRight, TextCut::prose);
    StaticTextCache::draw(painter, rect, shown, font);
}

// Centred on the given y: a centre of 20 puts the arrow between 15.5 and 24.5.
void paintArrow(QPainter& painter, qreal x, qreal centreY) {
    IconTable::paint(painter, QRectF(x, centreY - arrowSize / 2, arrowSize, arrowSize),
                     QStringLiteral("arrow.right"), DesignTokens::shared().color(ColorRole::muted));
}

} // namespace

TimelineRow::TimelineRow(const CatalogStore& catalog, QWidget* parent)
    : QAbstractButton(parent)
    , m_catalog(catalog) {
    TimelineAccessible::markRow(this);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, &TimelineRow::repaintAnew);
}

// Dropping the pixmap is what forces new content; update() alone would draw the kept one again.
// Sizes are not measured anew here.
void TimelineRow::repaintAnew() {
    m_painted = QPixmap();
    update();
}

void TimelineRow::setEvent(const TimelineEvent& event, State state,
                           const std::optional<QList<TimelineDetailLine>>& lines) {
    // Rows start without lines, so the first call takes the full path even when the event equals a
    // default one. An event that yields no lines takes it each time.
    const bool sameEvent = event == m_event && !m_lines.isEmpty();
    if (sameEvent && state == m_state) {
        return;
    }
    // Must be read before m_state is overwritten, since both paths below announce the change only
    // after the new state is in place.
    const bool selectionChanged = state.isCurrent != m_state.isCurrent;
    if (sameEvent && state.reachable == m_state.reachable && state.canOpenBranch == m_state.canOpenBranch) {
        // The replay moved, or the row's place among the events: only the drawing changes.
        m_state = state;
        if (selectionChanged) {
            TimelineAccessible::selectionChanged(this);
        }
        repaintAnew();
        return;
    }
    m_event = event;
    m_state = state;
    // Lines handed in are used as they are, which saves building them again. They must belong to
    // this event and to the same canOpenBranch, because the button's place is found among them.
    m_lines = lines ? *lines : TimelineDetails::lines(event, m_catalog, state.canOpenBranch);
    m_title = TimelineTexts::kindLabel(event);
    m_time = TimelineTexts::timeText(event);
    setObjectName(QStringLiteral("timeline-event-") + QString::number(event.index));
    setAccessibleName(TimelineTexts::spokenLabel(event, m_catalog));
    setToolTip(PlainText::toolTip(TimelineTexts::rowToolTip(event, state.reachable)));
    if (state.canOpenBranch && m_event.kind() == TimelineEvent::Kind::branch) {
        // The button is made once, for the first event that needs it, and then hidden or shown as
        // the row moves between events.
        if (m_branchButton == nullptr) {
            m_branchButton = new ChipButton(TimelineDetails::openBranchTitle, ChipStyle{}, this);
            m_branchButton->setObjectName(QStringLiteral("timeline-open-branch"));
            connect(m_branchButton, &QAbstractButton::clicked, this, &TimelineRow::openBranchRequested);
        }
        m_branchButton->show();
    } else if (m_branchButton != nullptr) {
        m_branchButton->hide();
    }
    // Comes after show() and hide(), because a hidden button is not placed. The new lines can move
    // the button without any resize, so resizeEvent() would not do it.
    placeBranchButton();
    if (selectionChanged) {
        TimelineAccessible::selectionChanged(this);
    }
    repaintAnew();
}

std::optional<QString> TimelineRow::badge() const {
    return TimelineTexts::variantBadge(m_event);
}

// Static and fed with lines and a width, so heights can be known without a row. The sum is inset,
// header, then spacing and height per line, then inset again; an event with few lines is raised to
// 27 so that the icon fits.
int TimelineRow::heightFor(const QList<TimelineDetailLine>& lines, int width) {
    const qreal textWidth = textWidthOf(width);
    int height = columnInset + timelineRowHeaderHeight();
    for (const TimelineDetailLine& line : lines) {
        height += lineSpacing + detailLineHeight(line, textWidth);
    }
    return std::max(height + columnInset, int(iconTop + timelineRowIconFrame));
}

QSize TimelineRow::sizeHint() const {
    // A row narrower than 280 answers for 280: at 100 wide, both the width and the height returned
    // are those of a 280 wide row.
    const int width = std::max(this->width(), 280);
    return QSize(width, heightFor(m_lines, width));
}

void TimelineRow::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    placeBranchButton();
    m_painted = QPixmap();
}

void TimelineRow::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::EnabledChange) {
        repaintAnew();
    }
}

void TimelineRow::placeBranchButton() {
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false while
    // the row is not on screen yet, and the button would then stay unplaced.
    if (m_branchButton == nullptr || m_branchButton->isHidden()) {
        return;
    }
    const qreal textWidth = textWidthOf(width());
    qreal top = columnInset + timelineRowHeaderHeight();
    for (const TimelineDetailLine& line : m_lines) {
        top += lineSpacing;
        const int height = detailLineHeight(line, textWidth);
        if (line.kind == TimelineDetailLine::Kind::branchButton) {
            // For a button 20 high the line is 21: the button starts one pixel below the line's
            // top and gets the remaining 20.
            m_branchButton->setGeometry(textLeft, int(top) + 1, m_branchButton->sizeHint().width(),
                                        height - 1);
            return;
        }
        top += height;
    }
}

bool TimelineRow::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && badge()) {
        // The variant badge has its own tooltip.
        const auto* help = static_cast<QHelpEvent*>(event);
        // The area starts where the title ends, or at the end of the text column for a longer
        // title, and takes in the gap before the badge plus 2 px. Elsewhere the base class shows
        // the row's own tooltip.
        const qreal badgeLeft =
            textLeft + std::min(FigureText::width(m_title, timelineRowTitleFont()), textWidthOf(width()));
        const QRectF badgeRect(badgeLeft, columnInset,
                               headerSpacing + FigureText::width(*badge(), timelineRowBadgeFont()) + 2,
                               timelineRowHeaderHeight());
        if (badgeRect.contains(help->pos())) {
            QToolTip::showText(help->globalPos(), PlainText::toolTip(TimelineTexts::variantToolTip(m_event)),
                               this);
            return true;
        }
    }
    return QAbstractButton::event(event);
}

void TimelineRow::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels: a row of 300 by 40 at a ratio of 1.5 needs 450 by 60.
    // The ratio is compared too, since a move to another screen can change it.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // While cuts are observed (the layout check draws the screen) the content is painted anew, so
    // that what it cuts is told.
    if (m_painted.isNull() || m_painted.size() != pixels || m_painted.devicePixelRatioF() != ratio ||
        elisionObserved()) {
        m_painted = QPixmap(pixels);
        // Set before painting, so that paintContent() can work in the widget's own coordinates at
        // any ratio.
        m_painted.setDevicePixelRatio(ratio);
        m_painted.fill(Qt::transparent);
        QPainter content(&m_painted);
        paintContent(content);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_painted);
    if (hasFocus()) {
        // Over the kept painting: focus comes and goes without repainting the content.
        QColor ring = DesignTokens::shared().color(ColorRole::accent);
        ring.setAlphaF(0.6f);
        painter.setRenderHint(QPainter::Antialiasing);
        // The ring is not part of the pixmap, so the dimming of an inactive event has to be
        // applied to it separately.
        painter.setOpacity(m_event.active ? 1.0 : 0.5);
        painter.setPen(QPen(ring, 1));
        painter.setBrush(Qt::NoBrush);
        // A pen 1 px wide lies half on each side of its path, so an inset of 1.5 puts the ring
        // between 1 and 2 px from the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    }
}

// The current row's background goes first, since the rail and icon are drawn over it. `top` then
// moves down by the same steps as in heightFor(), which keeps the last line inside the row.
void TimelineRow::paintContent(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_event.active ? 1.0 : 0.5);
    const DesignTokens& tokens = DesignTokens::shared();
    if (m_state.isCurrent) {
        painter.fillRect(rect(), tokens.color(ColorRole::accentSoft));
    }
    paintRail(painter);
    qreal top = paintHeader(painter, columnInset);
    const qreal textWidth = textWidthOf(width());
    for (const TimelineDetailLine& line : m_lines) {
        top += lineSpacing;
        const int height = detailLineHeight(line, textWidth);
        paintLine(painter, line, QRectF(textLeft, top, textWidth, height));
        top += height;
    }
}

// Draws the rail as a piece above the icon and one below it, which meet those of the neighbouring
// rows. In a row 60 high the lower piece starts at 27 and is 60 - 9 - 18 = 33 long. The first
// event has no upper piece and the last no lower one.
void TimelineRow::paintRail(QPainter& painter) const {
    const DesignTokens& tokens = DesignTokens::shared();
    const qreal centreX = leadingPadding + railWidth / 2.0;
    if (!m_state.isFirst) {
        painter.fillRect(QRectF(centreX - 0.5, 0, 1, iconTop), tokens.color(ColorRole::border));
    }
    if (!m_state.isLast) {
        painter.fillRect(QRectF(centreX - 0.5, iconTop + timelineRowIconFrame, 1,
                                height() - iconTop - timelineRowIconFrame),
                         tokens.color(ColorRole::border));
    }
    const QRectF circle(centreX - timelineRowIconFrame / 2, iconTop, timelineRowIconFrame,
                        timelineRowIconFrame);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens.color(m_state.isCurrent ? ColorRole::accentSoft : ColorRole::surface));
    painter.drawEllipse(circle);
    QColor ring = tokens.color(m_state.isCurrent ? ColorRole::accent : ColorRole::border);
    if (m_state.isCurrent) {
        ring.setAlphaF(0.6f);
    }
    painter.setPen(QPen(ring, 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, so the stroke stays inside the 18 px frame.
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    const qreal symbol = 10;
    IconTable::paint(painter,
                     QRectF(circle.center() - QPointF(symbol / 2, symbol / 2), QSizeF(symbol, symbol)),
                     TimelineTexts::kindSymbol(m_event),
                     tokens.color(m_state.isCurrent ? ColorRole::accent : ColorRole::text2));
}

// Draws title, badge and time on one baseline and returns the y below the header, from which
// paintContent() places the detail lines.
qreal TimelineRow::paintHeader(QPainter& painter, qreal top) const {
    const DesignTokens& tokens = DesignTokens::shared();
    const qreal textWidth = textWidthOf(width());
    const qreal right = textLeft + textWidth;
    const QString& time = m_time;
    const qreal timeWidth = FigureText::width(time, timeFont());
    const std::optional<QString> variant = badge();
    const qreal badgeWidth = variant ? FigureText::width(*variant, timelineRowBadgeFont()) : 0;
    const QFontMetricsF titleMetrics(timelineRowTitleFont());
    const qreal baseline = top + titleMetrics.ascent();
    // The time keeps its size; the title gives way first.
    const qreal titleRoom =
        std::max<qreal>(0, textWidth - timeWidth - timeGap - (variant ? headerSpacing + badgeWidth : 0));
    const QString& label = m_title;
    // The width really used, not the room: the badge follows a short title directly instead of
    // standing at the far end.
    const qreal titleWidth =
        std::min(StaticTextCache::size(label, timelineRowTitleFont()).width(), titleRoom);
    painter.setPen(tokens.color(ColorRole::text));
    timelineRowDrawLine(painter, QRectF(textLeft, top, titleRoom, titleMetrics.height()), label,
                        timelineRowTitleFont());
    const QFontMetricsF smallMetrics(timeFont());
    // Only top and height are read. With a title ascent of 12 and a small one of 10, the small
    // texts start 2 px lower, which puts them on the title's baseline.
    const QRectF smallLine(0, baseline - smallMetrics.ascent(), 0, smallMetrics.height());
    painter.setPen(tokens.color(ColorRole::muted));
    if (variant) {
        const qreal x = textLeft + titleWidth + headerSpacing;
        FigureText::draw(painter, QRectF(x, smallLine.top(), badgeWidth + 1, smallLine.height()), *variant,
                         timelineRowBadgeFont());
    }
    FigureText::draw(painter,
                     QRectF(right - timeWidth - 1, smallLine.top(), timeWidth + 1, smallLine.height()), time,
                     timeFont(), Qt::AlignRight);
    return top + timelineRowHeaderHeight();
}

void TimelineRow::paintLine(QPainter& painter, const TimelineDetailLine& line, const QRectF& rect) const {
    const DesignTokens& tokens = DesignTokens::shared();
    switch (line.kind) {
    case TimelineDetailLine::Kind::text: {
        const QFont& font = TimelineDetailLine::font(line.style);
        painter.setPen(tokens.color(line.color));
        if (line.style == TimelineDetailLine::Style::meta) {
            const int height = styleHeight(line.style);
            qreal top = rect.top();
            for (const QString& part : metaLines(line, rect.width())) {
                // Wrapping happens only at separators, so a single part can still be wider than
                // the line; it is then shortened.
                FigureText::draw(painter, QRectF(rect.left(), top, rect.width(), height),
                                 FigureText::elided(part, font, rect.width()), font);
                top += height;
            }
        } else {
            timelineRowDrawLine(painter, rect, line.text, font);
        }
        break;
    }
    case TimelineDetailLine::Kind::model:
        if (line.to) {
            const QSize size = chipSize(line.to);
            // A chip wider than the row is narrowed to it and keeps its height.
            ModelChip::paintStill(
                painter,
                QRectF(rect.topLeft(), QSizeF(std::min<qreal>(size.width(), rect.width()), size.height())),
                *line.to, timelineRowChipOptions());
        }
        break;
    case TimelineDetailLine::Kind::modelChange: {
        // The same test at the same width as in detailLineHeight(), so the height of `rect`
        // matches the form drawn here.
        const bool oneLine = !line.from || changeFitsOnOneLine(line, rect.width());
        qreal x = rect.left();
        qreal rowTop = rect.top();
        if (line.from) {
            const QSize from = chipSize(line.from);
            ModelChip::paintStill(painter,
                                  QRectF(QPointF(x, rowTop),
                                         QSizeF(std::min<qreal>(from.width(), rect.width()), from.height())),
                                  *line.from, timelineRowChipOptions());
            if (oneLine) {
                x += from.width() + timelineRowChipSpacing;
            } else {
                // `x` stays at the left edge, so the arrow opens the second line.
                rowTop += from.height() + lineSpacing;
            }
        }
        const QSize to = chipSize(line.to);
        const qreal lineHeight = std::max<qreal>(to.height(), arrowSize);
        // On one line the arrow is centred in the whole rect, on two lines in the second line
        // only. Without a new model the chip's height is -1 and the maximum above gives the
        // arrow's 9.
        paintArrow(painter, x, rowTop + (oneLine ? rect.height() : lineHeight) / 2);
        x += arrowSize + timelineRowChipSpacing;
        if (line.to) {
            ModelChip::paintStill(
                painter,
                QRectF(
                    QPointF(x, rowTop),
                    QSizeF(std::max<qreal>(0, std::min<qreal>(to.width(), rect.right() - x)), to.height())),
                *line.to, timelineRowChipOptions());
        }
        break;
    }
    case TimelineDetailLine::Kind::branchButton:
        break; // a child button
    }
}

} // namespace parlane
