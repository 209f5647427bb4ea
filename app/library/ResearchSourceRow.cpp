/*
 * Shows one source of a research run and opens its link. The constructor and setSource both pass
 * through apply, which derives the link, pill, address text and accessibility texts from the
 * stored source; call it after each change of that source. Painting, hover, clicks and the tooltip
 * share titleRect, so the area that reacts is the area where the title is drawn. Two cached
 * values, the title's full width and the width it was last shortened to, keep repaints cheap; a
 * negative value marks them stale.
 */
#include "library/ResearchSourceRow.h"

#include "design/FigureText.h"
#include "design/PlainText.h"
#include "design/StatusPill.h"
#include "design/TextElision.h"
#include "rendering/LinkOpener.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace parlane {

namespace {

constexpr int kResearchSourceRowLineGap = 1;
constexpr int kPillGap = 6;

const QFont& numberFont() {
    static const QFont font = DesignTokens::uiFont(11);
    return font;
}

const QFont& researchSourceRowTitleFont() {
    return DesignTokens::font(FontRole::callout);
}

const QFont& addressFont() {
    return DesignTokens::font(FontRole::caption2);
}

// Rounded up so that a fractional font height is not cut: 15.2 gives 16.
int titleHeight() {
    return int(std::ceil(QFontMetricsF(researchSourceRowTitleFont()).height()));
}

int addressHeight() {
    return int(std::ceil(QFontMetricsF(addressFont()).height()));
}

} // namespace

// The address on one line, shortened in the middle to the width it gets, selectable. A read-only
// line without a frame: it keeps its text laid out, so repainting a row shapes nothing again.
class ResearchSourceRow::Address : public QLineEdit {
public:
    explicit Address(QWidget* parent)
        : QLineEdit(parent) {
        setReadOnly(true);
        setFrame(false);
        setFont(addressFont());
        // The address takes focus by click only, so Tab does not stop on it; the row itself is the
        // Tab stop when it has a link.
        setFocusPolicy(Qt::ClickFocus);
        setContextMenuPolicy(Qt::DefaultContextMenu);
        setTextMargins(0, 0, 0, 0);
        setContentsMargins(0, 0, 0, 0);
        setAttribute(Qt::WA_MacShowFocusRect, false);
        applyColor();
        connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, [this] { applyColor(); });
    }

    const QString& fullText() const { return m_full; }
    // The whole address is kept here apart from the shortened text on display, so each new fit
    // starts from the full text and a wider line shows more of it again.
    void setFullText(const QString& text) {
        if (text == m_full) {
            return;
        }
        m_full = text;
        setAccessibleName(text);
        // A row not yet shown has no width of its own: it fits the address once placed and shown.
        if (isVisible()) {
            fit();
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLineEdit::resizeEvent(event);
        // A hidden line is not fitted on resize; showEvent does it once with the width in force by
        // then.
        if (isVisible()) {
            fit();
        }
    }
    void showEvent(QShowEvent* event) override {
        QLineEdit::showEvent(event);
        fit();
    }

private:
    void fit() {
        const QString shown =
            elidedText(m_full, font(), std::max(0, width() - 4), Qt::ElideMiddle, TextCut::prose);
        // Setting the text again would drop the user's selection, so it is replaced only when the
        // shortened form differs.
        if (shown != text()) {
            setText(shown);
            // setText leaves the cursor at the end; moving it to 0 keeps the start of the address
            // in view.
            setCursorPosition(0);
        }
    }
    void applyColor() {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Text, DesignTokens::shared().color(ColorRole::text2));
        // A transparent base lets the row's background show behind the text.
        palette.setColor(QPalette::Base, Qt::transparent);
        setPalette(palette);
    }

    QString m_full;
};

// The order decides: a failed source shows "échec" even if it was also fetched, and an unread one
// ignores its evidence count. A count that is absent gives "lue", while a count of 0 gives "0
// indice" in the secondary colour, 1 gives "1 indice" and 2 gives "2 indices", both in the ok
// colour.
ResearchSourceRow::Pill ResearchSourceRow::pillFor(const ResearchSource& source) {
    if (source.failed) {
        return {QStringLiteral("échec"), ColorRole::warn};
    }
    if (!source.fetched) {
        return {QStringLiteral("non lue"), ColorRole::text2};
    }
    if (!source.evidenceCount) {
        return {QStringLiteral("lue"), ColorRole::text2};
    }
    const qint64 count = *source.evidenceCount;
    return {QString::number(count) + QStringLiteral(" indice") +
                (count >= 2 ? QStringLiteral("s") : QString()),
            count >= 1 ? ColorRole::ok : ColorRole::text2};
}

QString ResearchSourceRow::refusedLinkToolTip() {
    return QStringLiteral("Lien non ouvrable (seuls http et https sont permis)");
}

// The first line is as tall as the taller of title and pill: a title of 16, a pill of 18 and an
// address of 13 give 18 + 1 + 13 = 32. The pill is measured with a single letter, which holds for
// the real texts only while a pill's height does not depend on its text.
int ResearchSourceRow::rowHeight() {
    return std::max(titleHeight(), StatusPill::sizeFor(QStringLiteral("x"), false).height()) +
           kResearchSourceRowLineGap + addressHeight();
}

ResearchSourceRow::ResearchSourceRow(const ResearchSource& source, QWidget* parent)
    : QWidget(parent)
    , m_source(source)
    , m_address(new Address(this)) {
    setObjectName(QStringLiteral("research-source"));
    setFixedHeight(rowHeight());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Moves must arrive with no button held, or the cursor chosen in mouseMoveEvent would not
    // follow a plain hover.
    setMouseTracking(true);
    // New tokens can change the title's font, so both cached widths are dropped and the next paint
    // measures and shortens the title again.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, [this] {
        m_titleAdvance = -1;
        m_elidedWidth = -1;
        update();
    });
    apply();
}

void ResearchSourceRow::setSource(const ResearchSource& source) {
    if (source == m_source) {
        return;
    }
    // Compared before apply overwrites `m_pill`. Only the text matters here, because a change of
    // colour leaves the pill's width as it was.
    const bool pillMoves = pillFor(source).text != m_pill.text;
    // Taken before `m_source` is replaced, since titleText reads from it. For a source without a
    // title this is the address, so a new address then counts as a new title.
    const QString title = titleText();
    m_source = source;
    if (titleText() != title) {
        // The title is measured and laid out again at the next paint.
        m_elidedWidth = -1;
        m_titleAdvance = -1;
    }
    apply();
    // The address ends where the pill's column begins, so a new pill text changes its width
    // although the row was not resized.
    if (pillMoves) {
        placeAddress();
    }
    update();
}

void ResearchSourceRow::apply() {
    m_link = m_source.link();
    m_pill = pillFor(m_source);
    m_address->setFullText(m_source.url);
    // Without a link there is nothing for the keyboard to open, so the row is left out of the Tab
    // order.
    setFocusPolicy(m_link ? Qt::TabFocus : Qt::NoFocus);
    setAccessibleName(titleText());
    setAccessibleDescription(m_source.url + QStringLiteral(", ") + m_pill.text);
}

QString ResearchSourceRow::titleText() const {
    return m_source.title.isEmpty() ? m_source.url : m_source.title;
}

QString ResearchSourceRow::titleToolTip() const {
    return m_link ? m_source.url : refusedLinkToolTip();
}

int ResearchSourceRow::pillWidth() const {
    return StatusPill::sizeFor(m_pill.text, false).width();
}

// In a row 400 px wide with a pill of 50, the title may use 400 - 38 - 6 - 50 = 306. A title of
// 120 gets a rectangle of 120, so the blank space after it is not clickable; one of 500 is held to
// 306.
QRect ResearchSourceRow::titleRect() const {
    const int left = numberWidth + gap;
    const int available = std::max(0, width() - left - kPillGap - pillWidth());
    // Measuring shapes the whole title: once per title, not at every paint or mouse move.
    if (m_titleAdvance < 0) {
        m_titleAdvance =
            int(std::ceil(QFontMetricsF(researchSourceRowTitleFont()).horizontalAdvance(titleText())));
    }
    return QRect(left, 0, std::min(available, m_titleAdvance), titleHeight());
}

QLineEdit* ResearchSourceRow::addressLabel() const {
    return m_address;
}

QSize ResearchSourceRow::sizeHint() const {
    return QSize(numberWidth + gap + 200, rowHeight());
}

QSize ResearchSourceRow::minimumSizeHint() const {
    return QSize(numberWidth + gap, rowHeight());
}

// Sits at the bottom of the row, under the title and with the same room beside the pill. It
// depends on both the row's width and the pill's text, so it must run again when either changes.
void ResearchSourceRow::placeAddress() {
    const int left = numberWidth + gap;
    m_address->setGeometry(left, height() - addressHeight(),
                           std::max(0, width() - left - kPillGap - pillWidth()), addressHeight());
}

void ResearchSourceRow::resizeEvent(QResizeEvent*) {
    placeAddress();
}

void ResearchSourceRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const DesignTokens& tokens = DesignTokens::shared();
    painter.setPen(tokens.color(ColorRole::text2));
    FigureText::draw(painter, QRectF(0, 0, numberWidth, titleHeight()),
                     QStringLiteral("[") + QString::number(m_source.n) + QStringLiteral("]"), numberFont(),
                     Qt::AlignRight);

    const QRect title = titleRect();
    QColor color = tokens.color(m_link ? ColorRole::accent : ColorRole::text);
    if (m_pressed) {
        color.setAlphaF(0.6f);
    }
    painter.setPen(color);
    // This is the room offered to the title, not the title's own width, and it serves as the key
    // of the cached layout. A pill whose width changes therefore shortens the title afresh without
    // any explicit reset.
    const int available = std::max(0, width() - title.left() - kPillGap - pillWidth());
    // Shaping is most of a row's paint: the title is laid out once for its width, then drawn as is.
    if (available != m_elidedWidth) {
        m_elidedWidth = available;
        m_title.setText(
            // A page's title or address: prose, whole in the title's tooltip (the address).
            elidedText(titleText(), researchSourceRowTitleFont(), available, Qt::ElideRight, TextCut::prose));
        // Laid out for the same font the painter is given below; drawing with another font would
        // force a new layout.
        m_title.prepare(QTransform(), researchSourceRowTitleFont());
    }
    painter.setFont(researchSourceRowTitleFont());
    painter.drawStaticText(QPointF(title.left(), (titleHeight() - m_title.size().height()) / 2), m_title);
    if (hasFocus()) {
        QColor ring = tokens.color(ColorRole::accent);
        ring.setAlphaF(0.5f);
        painter.setPen(QPen(ring, 1));
        // The half-pixel offsets centre the 1 px pen on whole pixels; the ring reaches slightly
        // past the title on the left and right.
        painter.drawRect(QRectF(title).adjusted(-1.5, 0.5, 1.5, -0.5));
    }

    const QSize pill = StatusPill::sizeFor(m_pill.text, false);
    StatusPill::paint(painter,
                      QRectF(QPointF(width() - pill.width(), (titleHeight() - pill.height()) / 2.0), pill),
                      m_pill.text, tokens.color(m_pill.color), std::nullopt);
}

bool ResearchSourceRow::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (titleRect().contains(help->pos())) {
            // Passing the title's rectangle makes Qt hide the tooltip once the pointer leaves the
            // title, though it is still over the row.
            QToolTip::showText(help->globalPos(), PlainText::toolTip(titleToolTip()), this, titleRect());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void ResearchSourceRow::mouseMoveEvent(QMouseEvent* event) {
    setCursor(m_link && titleRect().contains(event->position().toPoint()) ? Qt::PointingHandCursor
                                                                          : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void ResearchSourceRow::mousePressEvent(QMouseEvent* event) {
    // A press that starts on a linked title is kept here and shown dimmed; other presses take the
    // default path.
    if (m_link && event->button() == Qt::LeftButton && titleRect().contains(event->position().toPoint())) {
        m_pressed = true;
        update();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ResearchSourceRow::mouseReleaseEvent(QMouseEvent* event) {
    if (m_pressed) {
        m_pressed = false;
        update();
        // The link opens only if the button is released over the title, so dragging off it cancels
        // the click. The pressed state is already cleared in both cases.
        if (titleRect().contains(event->position().toPoint())) {
            openLink();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ResearchSourceRow::keyPressEvent(QKeyEvent* event) {
    // Other keys, and these same keys on a row without a link, go to the base class so that a
    // parent can still use them.
    if (m_link &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        openLink();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ResearchSourceRow::openLink() const {
    // Tested again because setSource may have removed the link between press and release.
    if (m_link) {
        LinkOpener::open(m_link->toString(QUrl::FullyEncoded));
    }
}

} // namespace parlane
