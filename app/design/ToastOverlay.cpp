#include "design/ToastOverlay.h"

#include "design/DesignTokens.h"
#include "design/FloatSurface.h"
#include "design/IconTable.h"
#include "design/Motion.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

constexpr int kToastOverlaySymbolSize = 14;
constexpr int kSymbolGap = 6;
// The toast moves with its own spring, whatever the motion setting.
constexpr Animation kToastSpring{Animation::Kind::spring, 0.25, 0.85};

const QFont& toastFont() {
    return DesignTokens::font(FontRole::callout);
}

int textFlags() {
    return Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
}

} // namespace

ToastOverlay::ToastOverlay(QWidget* host, ToastCenter& center)
    : QWidget(host)
    , m_center(&center) {
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    host->installEventFilter(this);
    for (QObject* child : host->children()) {
        if (child != this && child->isWidgetType()) {
            child->installEventFilter(this);
        }
    }
    connect(&center, &ToastCenter::currentChanged, this, &ToastOverlay::followCenter);
    connect(&center, &ToastCenter::announcementRequested, this, &ToastOverlay::announce);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    followCenter();
}

QString ToastOverlay::symbolName() const {
    return m_shown && m_shown->isError ? QStringLiteral("exclamationmark.triangle.fill")
                                       : QStringLiteral("checkmark.circle.fill");
}

void ToastOverlay::setPresence(qreal presence) {
    m_presence = presence;
    update();
}

void ToastOverlay::followCenter() {
    const std::optional<ToastCenter::Toast>& current = m_center->current();
    if (current) {
        // A replacement takes the place of the toast at once; an appearance moves in.
        m_shown = current;
        setAccessibleName(current->text);
        relayout();
        show();
        raise();
        moveTo(1.0);
    } else if (m_shown) {
        moveTo(0.0);
    }
}

void ToastOverlay::moveTo(qreal target) {
    // One movement at a time: a newer one takes over from wherever the toast stands.
    for (QPropertyAnimation* older :
         findChildren<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
        older->stop();
        older->deleteLater();
    }
    auto* animation = new QPropertyAnimation(this, "presence", this);
    animation->setDuration(kToastSpring.durationMs());
    animation->setEasingCurve(kToastSpring.easingCurve());
    animation->setStartValue(m_presence);
    animation->setEndValue(target);
    if (target == 0.0) {
        connect(animation, &QAbstractAnimation::finished, this, [this] {
            hide();
            m_shown.reset();
        });
    }
    animation->start();
    connect(animation, &QAbstractAnimation::finished, animation, &QObject::deleteLater);
}

void ToastOverlay::announce(const QString& text) {
    // One announcement per error: the overlay of the window the owner is in speaks it.
    if (!window()->isActiveWindow()) {
        return;
    }
    setAccessibleName(text);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QSizeF ToastOverlay::pillSize(int maxWidth) const {
    const QFontMetricsF metrics(toastFont());
    const qreal chrome = 2 * horizontalPadding + kToastOverlaySymbolSize + kSymbolGap;
    const QString text = m_shown ? m_shown->text : QString();
    const qreal widest = std::max<qreal>(1, maxWidth - chrome);
    auto textBounds = [&](qreal width) {
        return metrics.boundingRect(QRectF(0, 0, width, 1e6), textFlags(), text);
    };
    QRectF bounds = textBounds(widest);
    // Balanced lines: a text that wraps takes the narrowest width that keeps its number of lines, so
    // that the last line is not one lonely word.
    if (bounds.height() > metrics.height() * 1.5) {
        const qreal height = bounds.height();
        qreal fits = widest;
        qreal tooNarrow = 1;
        while (fits - tooNarrow > 1) {
            const qreal middle = (fits + tooNarrow) / 2;
            if (textBounds(middle).height() <= height) {
                fits = middle;
            } else {
                tooNarrow = middle;
            }
        }
        bounds = textBounds(std::ceil(fits));
    }
    const qreal textHeight = std::max(bounds.height(), metrics.height());
    return QSizeF(std::ceil(chrome + bounds.width()), std::ceil(textHeight + 2 * verticalPadding));
}

void ToastOverlay::relayout() {
    const QWidget* host = parentWidget();
    const QMargins shadow = FloatSurface::shadowMargins(true);
    // The text takes the host's width but for a margin on each side; in a narrow host the shadow
    // gives way at the sides rather than the text.
    const int maxWidth = std::max(80, host->width() - 2 * sideMargin);
    m_pill = pillSize(maxWidth);
    const int width = std::min(host->width(), int(m_pill.width()) + shadow.left() + shadow.right());
    // The widget reaches down to the host's edge (or to the top of what it keeps clear of), so the
    // toast slides in from below it.
    const int height = int(m_pill.height()) + shadow.top() + bottomGap;
    setGeometry((host->width() - width) / 2, host->height() - bottomClearance() - height, width, height);
}

int ToastOverlay::bottomClearance() const {
    const QWidget* host = parentWidget();
    int clearance = 0;
    for (const QWidget* widget : host->findChildren<QWidget*>()) {
        if (widget->property(clearanceProperty).toBool() && widget->isVisible() &&
            widget->window() == window()) {
            const int top = widget->mapTo(host, QPoint(0, 0)).y();
            clearance = std::max(clearance, host->height() - top);
        }
    }
    return std::clamp(clearance, 0, host->height());
}

QRectF ToastOverlay::toastRect() const {
    const QMargins shadow = FloatSurface::shadowMargins(true);
    return QRectF((width() - m_pill.width()) / 2, shadow.top(), m_pill.width(), m_pill.height());
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_shown) {
        relayout();
    }
    // The host's other children stack above the toast when they come later or are raised (a stack
    // raises the page it shows; a window's page may arrive after a notice given at launch): once that
    // is done, the toast goes back on top, to be seen.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child != this && child->isWidgetType()) {
            child->installEventFilter(this);
            stayOnTop();
        }
    } else if (watched != this && watched->parent() == parentWidget() &&
               (event->type() == QEvent::ZOrderChange || event->type() == QEvent::Show)) {
        stayOnTop();
    }
    return QWidget::eventFilter(watched, event);
}

void ToastOverlay::stayOnTop() {
    if (!m_shown || m_raisePending) {
        return;
    }
    m_raisePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_raisePending = false;
            if (m_shown) {
                relayout(); // what it keeps clear of may have come with the new page
                raise();
            }
        },
        Qt::QueuedConnection);
}

void ToastOverlay::paintEvent(QPaintEvent*) {
    if (!m_shown) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(m_presence, 0.0, 1.0));
    const QRectF pill = toastRect();
    painter.translate(0, (1 - m_presence) * (pill.height() + bottomGap));
    FloatSurface::paint(painter, pill, FloatSurface::Style{radius, ColorRole::border, 1, true});

    const DesignTokens& tokens = DesignTokens::shared();
    const QColor foreground = tokens.color(m_shown->isError ? ColorRole::danger : ColorRole::text);
    const QRectF content =
        pill.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QFontMetricsF metrics(toastFont());
    const QRectF symbol(content.left(), content.top() + (metrics.height() - kToastOverlaySymbolSize) / 2,
                        kToastOverlaySymbolSize, kToastOverlaySymbolSize);
    IconTable::paint(painter, symbol, symbolName(), foreground);
    painter.setFont(toastFont());
    painter.setPen(foreground);
    painter.drawText(content.adjusted(kToastOverlaySymbolSize + kSymbolGap, 0, 0, 0), textFlags(),
                     m_shown->text);
}

} // namespace parlane
