/*
 * Measures, lays out and paints one selectable version of a turn. The constructor fixes the
 * contents from the option and makes child widgets for the model chip and the preview, while the
 * selection mark, the place, the "Version n" name and the status line are painted straight onto
 * the row. heightFor(), placeChildren() and paintEvent() each walk the same column from top to
 * bottom using the same margins and static helpers, so a change to the vertical order has to be
 * made in all three. Being busy narrows the text column, which is why it counts in the height as
 * well as in the drawing.
 */
#include "panels/VariantRow.h"

#include "catalog/CatalogIdentity.h"
#include "design/ActivityIndicator.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/FigureText.h"
#include "design/ModelChip.h"
#include "design/PlainText.h"
#include "panels/BranchesTexts.h"
#include "text/OneLinePreview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

constexpr qreal variantRowRowRadius = 10;
constexpr int variantRowSpinnerSide = 16;
constexpr int variantRowRowSpacing = 6; // between the version's name and its place

// Made once: a list measures hundreds of rows with them.
const QFont& versionFont() {
    static const QFont font = DesignTokens::uiFont(11.5, QFont::Medium);
    return font;
}

const QFont& positionFont() {
    static const QFont font = DesignTokens::uiFont(10.5, QFont::DemiBold);
    return font;
}

const QFont& variantRowPreviewFont() {
    static const QFont font = DesignTokens::uiFont(11);
    return font;
}

const QFont& variantRowStatusFont() {
    static const QFont font = DesignTokens::uiFont(10.5);
    return font;
}

// Figures are drawn one line high, whatever their digits.
int figureHeight(const QFont& font) {
    return int(std::ceil(QFontMetricsF(font).height()));
}

// Used both for the chip a row really makes and by chipHeight(), which measures without a widget.
// Were the two to use different options, a list's computed heights would no longer match its rows.
ModelChip::Options variantRowChipOptions() {
    ModelChip::Options options;
    options.markSize = 13;
    options.font = versionFont();
    options.showRoute = true;
    options.showCatalogNotice = false;
    return options;
}

} // namespace

VariantRow::VariantRow(const Option& option, qsizetype position, qsizetype total, bool isUser,
                       const CatalogStore& catalog, QWidget* parent)
    : QAbstractButton(parent)
    , m_option(option)
    , m_position(position)
    , m_total(total)
    , m_statusLine(BranchesTexts::variantStatusLine(option)) {
    setObjectName(QStringLiteral("variant-") + option.id);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred, QSizePolicy::PushButton));
    if (!option.active) {
        setCursor(Qt::PointingHandCursor);
    }
    PlainText::setToolTip(this, BranchesTexts::variantTooltip(option.active));
    std::optional<QString> spokenModel;
    if (option.model) {
        // Spoken with the full name, even for a question whose row shows no chip.
        spokenModel = CatalogIdentity::identity(catalog, option.model, false).accessibilityLabel();
    }
    setAccessibleName(BranchesTexts::variantAccessibleLabel(option, position, total, spokenModel));
    if (option.active) {
        setAccessibleDescription(QStringLiteral("sélectionnée"));
    }
    // For a question m_chip stays null even when the option has a model. That null is what makes
    // versionText() return a name and paintEvent() draw it where the chip would be.
    if (option.model && !isUser) {
        m_chip = new ModelChip(CatalogIdentity::identity(catalog, option.model, true),
                               variantRowChipOptions(), this);
        // The chip, the preview and the spinner all let the mouse through, so a press on any of
        // them reaches the row and counts as a click on it.
        m_chip->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_chipHint = m_chip->sizeHint();
    }
    const QString preview = previewText(option);
    // With no text there is no label at all, and the measuring, placing and painting code each
    // skip the preview together with its line spacing.
    if (!preview.isEmpty()) {
        m_preview = new ElidedLabel(preview, 2, this);
        m_preview->setFont(variantRowPreviewFont());
        m_preview->setColorRole(ColorRole::text2);
        // An excerpt of the message the row shows in the thread: prose, cut at two lines.
        m_preview->setCut(TextCut::prose);
        m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QString VariantRow::versionText() const {
    return m_chip != nullptr ? QString() : QStringLiteral("Version %1").arg(m_position);
}

QString VariantRow::positionText() const {
    return QStringLiteral("%1/%2").arg(m_position).arg(m_total);
}

// The same width can give another height once this changes, because the preview wraps in a
// narrower column, so the kept height is dropped before the children are placed. The spinner is
// made the first time it is needed, then only shown or hidden.
void VariantRow::setBusy(bool busy) {
    if (busy == m_busy) {
        return;
    }
    m_busy = busy;
    m_measuredWidth = -1; // the spinner takes room from the text
    if (busy && m_spinner == nullptr) {
        m_spinner = new ActivityIndicator(variantRowSpinnerSide, this);
        m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (m_spinner != nullptr) {
        m_spinner->setVisible(busy);
    }
    placeChildren();
    update();
}

void VariantRow::setSwitchingDisabled(bool disabled) {
    // The active version stays enabled in either case; the others follow the flag.
    setEnabled(m_option.active || !disabled);
}

QString VariantRow::previewText(const Option& option) {
    return option.preview ? oneLinePreview(*option.preview) : QString();
}

int VariantRow::chipHeight(const ModelIdentity& identity) {
    return ModelChip::idealSize(identity, variantRowChipOptions()).height();
}

int VariantRow::textLeft() {
    return sideMargin + markSide + partSpacing;
}

// Width left for text between the mark and the right margin, never negative. A row 260 wide has
// 260 - 28 - 8 = 224, and 200 while busy, since the spinner takes 16 and its gap 8.
int VariantRow::textWidth(int width, bool busy) {
    const int trailing = busy ? variantRowSpinnerSide + partSpacing : 0;
    return std::max(0, width - textLeft() - sideMargin - trailing);
}

int VariantRow::firstLineHeight(int chipHeight) {
    // The text part is computed on the first call and kept, which works because both fonts are
    // themselves made once. The chip's height differs between rows, so it stays outside the
    // static.
    static const int height = std::max(QFontMetrics(versionFont()).height(), figureHeight(positionFont()));
    return std::max(height, chipHeight);
}

int VariantRow::statusHeight() {
    static const int height = figureHeight(variantRowStatusFont());
    return height;
}

// Adds up the column without needing a widget. The preview font and the limit of two lines must
// stay equal to those the constructor gives the label. With a first line of 16, a preview of 28
// and a status line of 14, the sum is 6 + 16 + 3 + 28 + 3 + 14 + 6 = 76.
int VariantRow::heightFor(const QString& preview, int chipHeight, int width, bool busy,
                          std::optional<qreal>* previewWidth) {
    int height = verticalMargin + firstLineHeight(chipHeight) + lineSpacing;
    if (!preview.isEmpty()) {
        height += ElidedLabel::heightFor(preview, variantRowPreviewFont(),
                                         std::max(1, textWidth(width, busy)), 2, previewWidth) +
                  lineSpacing;
    }
    // The row is at least tall enough for the selection mark: 12 of margins, 2 above the mark and
    // 12 for the mark make 26.
    return std::max(height + statusHeight() + verticalMargin, verticalMargin * 2 + markTop + markSide);
}

int VariantRow::heightForWidth(int width) const {
    // Only the last width is remembered, so asking at another width, as sizeHint() does with 260,
    // replaces the entry.
    if (width != m_measuredWidth) {
        m_measuredHeight = heightFor(m_preview != nullptr ? m_preview->text() : QString(),
                                     m_chip != nullptr ? m_chipHint.height() : 0, width, m_busy);
        m_measuredWidth = width;
    }
    return m_measuredHeight;
}

QSize VariantRow::sizeHint() const {
    const int width = 260;
    return QSize(width, heightForWidth(width));
}

QSize VariantRow::minimumSizeHint() const {
    return QSize(textLeft() + sideMargin + 40, heightForWidth(textLeft() + sideMargin + 40));
}

void VariantRow::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    placeChildren();
}

void VariantRow::placeChildren() {
    const int left = textLeft();
    const int room = textWidth(width(), m_busy);
    // Without a chip m_chipHint is still a default QSize, whose height is -1, so firstLineHeight()
    // falls back to the text height.
    const int first = firstLineHeight(m_chipHint.height());
    if (m_chip != nullptr) {
        const int positionWidth = int(std::ceil(FigureText::width(positionText(), positionFont())));
        const QSize hint = m_chip->sizeHint();
        // The chip is centred in the first line and gives way to the place: with a room of 224 and
        // a place 20 wide it gets at most 224 - 20 - 6 = 198, and never more than its own hint.
        m_chip->setGeometry(left, verticalMargin + (first - hint.height()) / 2,
                            std::clamp(room - positionWidth - variantRowRowSpacing, 0, hint.width()),
                            hint.height());
    }
    if (m_preview != nullptr) {
        m_preview->setGeometry(left, verticalMargin + first + lineSpacing, room,
                               m_preview->heightForWidth(room));
    }
    if (m_spinner != nullptr) {
        m_spinner->move(width() - sideMargin - variantRowSpinnerSide, verticalMargin);
    }
}

void VariantRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    // The background is filled before any opacity is set, so dimming a disabled or pressed row
    // affects the mark and the painted texts but not the fill. The active colour wins over the
    // hover colour.
    if (m_option.active || m_hovering) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), variantRowRowRadius, variantRowRowRadius);
        painter.fillPath(shape, tokens.color(m_option.active ? ColorRole::accentSoft : ColorRole::surface2));
    }
    if (!isEnabled()) {
        painter.setOpacity(0.5);
    } else if (isDown()) {
        painter.setOpacity(0.7);
    }
    const QColor accent = tokens.color(ColorRole::accent);
    // The selection mark: a ring drawn inside its square, and a dot for the version shown.
    const QRectF mark(sideMargin, verticalMargin + markTop, markSide, markSide);
    painter.setPen(QPen(m_option.active ? accent : tokens.color(ColorRole::borderStrong), 1.5));
    painter.setBrush(Qt::NoBrush);
    // Insetting by half the 1.5 pen width keeps the whole stroke inside the 12 px square.
    painter.drawEllipse(mark.adjusted(0.75, 0.75, -0.75, -0.75));
    if (m_option.active) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(QRectF(mark.center().x() - 3, mark.center().y() - 3, 6, 6));
    }

    const int left = textLeft();
    const int room = textWidth(width(), m_busy);
    const int first = firstLineHeight(m_chipHint.height());
    const QString place = positionText();
    painter.setPen(tokens.color(ColorRole::muted));
    FigureText::draw(painter, QRectF(left, verticalMargin, room, first), place, positionFont(),
                     Qt::AlignRight);
    if (m_chip == nullptr) {
        const qreal placeWidth = FigureText::width(place, positionFont());
        // The same room the chip would get, so that a long name is elided before it reaches the
        // right-aligned place.
        const qreal nameRoom = std::max<qreal>(0, room - placeWidth - variantRowRowSpacing);
        painter.setPen(tokens.color(ColorRole::text));
        FigureText::draw(painter, QRectF(left, verticalMargin, nameRoom, first),
                         FigureText::elided(versionText(), versionFont(), nameRoom), versionFont());
    }
    int top = verticalMargin + first + lineSpacing;
    if (m_preview != nullptr) {
        // Reads the label's real height, so placeChildren() must have run for the current width
        // and busy state before the status line can land below the preview.
        top += m_preview->height() + lineSpacing;
    }
    painter.setPen(tokens.color(ColorRole::muted));
    FigureText::draw(painter, QRectF(left, top, room, statusHeight()),
                     FigureText::elided(m_statusLine, variantRowStatusFont(), room), variantRowStatusFont());
}

void VariantRow::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    if (!m_hovering) {
        m_hovering = true;
        update();
    }
}

void VariantRow::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    if (m_hovering) {
        m_hovering = false;
        update();
    }
}

// The version shown takes no click (it is already in the thread) but stays enabled, so that its
// tooltip and spoken state remain.
void VariantRow::mousePressEvent(QMouseEvent* event) {
    if (m_option.active) {
        event->ignore();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

// Refused like the press, so the base class sees neither half of the click; the ignored event goes
// on to the parent widget.
void VariantRow::mouseReleaseEvent(QMouseEvent* event) {
    if (m_option.active) {
        event->ignore();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

} // namespace parlane
