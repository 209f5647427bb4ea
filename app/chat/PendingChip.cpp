/*
 * Draws one attachment and keeps its parts in step with a single stored item. The constructor and
 * setItem both end in refresh(), which hands the item to the painted status, the two labels, the
 * button's label, the accessible name and the tooltip. The texts come from static functions that
 * depend only on their arguments, and one helper bounds the progress for both the ring and the
 * spoken percentage. Colours painted here are read from the shared tokens at each paint, so a
 * change of tokens needs only a repaint.
 */
#include "chat/PendingChip.h"

#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "models/Format.h"
#include "text/FileSymbols.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

constexpr qreal cornerRadius = 10;

// Progress as a number from 0 to 1: 1.5 gives 1, -0.2 gives 0. Non-finite values are settled
// first, because std::clamp would let a NaN through and rounding it to an integer has no defined
// result; plus infinity gives 1, minus infinity 0.
double heldProgress(double progress) {
    if (!std::isfinite(progress)) {
        return std::isnan(progress) ? 0 : (progress > 0 ? 1 : 0);
    }
    return std::clamp(progress, 0.0, 1.0);
}

} // namespace

// The status: a progress ring while uploading, else the state's symbol.
class PendingChip::Status : public QWidget {
public:
    explicit Status(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(statusSide, statusSide);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Repaints without comparing: PendingChip::setItem has already dropped an equal item.
    void setItem(const PendingAttachment& item) {
        m_item = item;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const DesignTokens& tokens = DesignTokens::shared();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (const auto* uploading = std::get_if<PendingAttachment::Uploading>(&m_item.state)) {
            // The 2 px pen is centred on the outline, so it reaches 1 px outside it; the inset of
            // 2 keeps the ring whole within the 16 px square.
            const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
            painter.setPen(QPen(tokens.color(ColorRole::border), 2));
            painter.drawEllipse(ring);
            const double fraction = heldProgress(uploading->progress);
            if (fraction > 0) {
                painter.setPen(QPen(tokens.color(ColorRole::accent), 2, Qt::SolidLine, Qt::RoundCap));
                // Clockwise from twelve o'clock, in sixteenths of a degree.
                painter.drawArc(ring, 90 * 16, -int(std::lround(fraction * 360 * 16)));
            }
            return;
        }
        // An uploading item has returned above, so what is not ready here has failed.
        const ColorRole role = m_item.isReady() ? ColorRole::text2 : ColorRole::danger;
        IconTable::paint(painter, QRectF(rect()), statusSymbol(m_item), tokens.color(role));
    }

private:
    PendingAttachment m_item;
};

PendingChip::PendingChip(const PendingAttachment& item, std::function<void()> remove, QWidget* parent)
    : QWidget(parent)
    , m_item(item)
    , m_status(new Status(this))
    , m_name(new ElidedLabel(QString(), 1, this))
    , m_detail(new ElidedLabel(QString(), 1, this))
    , m_remove(new IconButton(QStringLiteral("xmark.circle.fill"), QString(), IconButton::Role::none,
                              std::move(remove), this)) {
    setObjectName(QStringLiteral("pending-chip"));
    m_name->setFont(DesignTokens::uiFont(11.5, QFont::Medium));
    m_name->setColorRole(ColorRole::text);
    m_detail->setFont(DesignTokens::font(FontRole::caption2));
    m_detail->setMaxLines(reasonLines);
    m_name->setCut(TextCut::prose);
    for (ElidedLabel* label : {m_name, m_detail}) {
        label->setMaximumWidth(textWidth);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_name);
    column->addWidget(m_detail);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 2, 4);
    row->setSpacing(6);
    row->addWidget(m_status, 0, Qt::AlignVCenter);
    row->addLayout(column);
    row->addWidget(m_remove, 0, Qt::AlignVCenter);

    // qOverload picks the update() without arguments among QWidget's overloads.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    // The labels and the button were built with empty texts; this first call fills them. setItem
    // could not, as it returns early for an item equal to m_item.
    refresh();
}

void PendingChip::setItem(const PendingAttachment& item) {
    if (item == m_item) {
        return;
    }
    m_item = item;
    refresh();
}

// Pushes m_item to every part, so m_item must be assigned first. The tooltip comes last because it
// asks the name label whether its new text is cut.
void PendingChip::refresh() {
    m_status->setItem(m_item);
    m_name->setText(m_item.filename);
    m_detail->setText(detailText(m_item));
    m_detail->setColorRole(std::holds_alternative<PendingAttachment::Failed>(m_item.state)
                               ? ColorRole::danger
                               : ColorRole::muted);
    // The file name in the label tells this chip's button from those of other chips.
    m_remove->setLabel(QStringLiteral("Retirer ") + m_item.filename);
    setAccessibleName(spokenText(m_item));
    refreshToolTip();
}

void PendingChip::refreshToolTip() {
    // The labels let the pointer through to the chip: the chip carries what the name's cut hides.
    PlainText::setToolTip(this, m_name->isElided() ? m_item.filename : QString());
}

// Whether the name is cut depends on the width it gets, so the tooltip is decided again at each
// new size.
void PendingChip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refreshToolTip();
}

QString PendingChip::progressText(double progress) {
    // Rounding down keeps "100 %" for a progress that has reached 1. Floating point can cost a
    // percent: 0.29 * 100 falls just under 29 and reads 28.
    const int percent = int(std::floor(heldProgress(progress) * 100));
    return QStringLiteral("Envoi %1 %").arg(percent);
}

QString PendingChip::statusSymbol(const PendingAttachment& item) {
    if (item.isReady()) {
        return attachmentSymbol(item.filename);
    }
    if (std::holds_alternative<PendingAttachment::Failed>(item.state)) {
        return QStringLiteral("exclamationmark.triangle.fill");
    }
    return QString();
}

// While uploading this is the size of the whole file, not the part already sent.
QString PendingChip::detailText(const PendingAttachment& item) {
    if (const auto* failed = std::get_if<PendingAttachment::Failed>(&item.state)) {
        return failed->message;
    }
    return Format::bytes(item.size);
}

// At half its upload a.pdf reads "Envoi 50 %, a.pdf, " and then its size; once failed, its name
// and the reason.
QString PendingChip::spokenText(const PendingAttachment& item) {
    QStringList parts;
    if (const auto* uploading = std::get_if<PendingAttachment::Uploading>(&item.state)) {
        parts << progressText(uploading->progress);
    }
    parts << item.filename << detailText(item);
    return parts.join(QStringLiteral(", "));
}

void PendingChip::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the 1 px border fills whole pixels: on a chip 100 px wide the outline runs
    // from 0.5 to 99.5 and its stroke from 0 to 100.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(tokens.color(ColorRole::border), 1));
    painter.setBrush(tokens.color(ColorRole::surface2));
    painter.drawRoundedRect(shape, cornerRadius, cornerRadius);
}

} // namespace parlane
