#include "library/ResearchSourceRow.h"

#include "chat/LinkOpener.h"
#include "design/FigureText.h"
#include "design/PlainText.h"
#include "design/StatusPill.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace parlane {

namespace {

const QFont& numberFont() {
    static const QFont font = DesignTokens::uiFont(11);
    return font;
}

const QFont& titleFont() {
    return DesignTokens::font(FontRole::callout);
}

const QFont& addressFont() {
    return DesignTokens::font(FontRole::caption2);
}

} // namespace

// The title on one line, elided at its end: a link in the accent colour that opens through
// `LinkOpener`, or plain text that cannot be activated.
class ResearchSourceRow::Title : public QAbstractButton {
public:
    explicit Title(QWidget* parent)
        : QAbstractButton(parent) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (m_link) {
                LinkOpener::open(m_link->toString());
            }
        });
        connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    }

    void present(const QString& text, const std::optional<QUrl>& link, const QString& toolTip) {
        m_link = link;
        setText(text);
        setAccessibleName(text);
        PlainText::setToolTip(this, toolTip);
        setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setFocusPolicy(link ? Qt::TabFocus : Qt::NoFocus);
        update();
    }
    bool isLink() const { return m_link.has_value(); }

    QSize sizeHint() const override {
        const QFontMetricsF metrics(titleFont());
        return QSize(int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height())));
    }
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor color = DesignTokens::shared().color(m_link ? ColorRole::accent : ColorRole::text);
        if (isDown()) {
            color.setAlphaF(0.6f);
        }
        painter.setFont(titleFont());
        painter.setPen(color);
        const QFontMetricsF metrics(titleFont());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text(), Qt::ElideRight, width()));
        if (hasFocus()) {
            QColor ring = DesignTokens::shared().color(ColorRole::accent);
            ring.setAlphaF(0.5f);
            painter.setPen(QPen(ring, 1));
            painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
    // Only a link reacts to the pointer; plain text lets clicks pass without a press state.
    bool hitButton(const QPoint& position) const override {
        return m_link && QAbstractButton::hitButton(position);
    }

private:
    std::optional<QUrl> m_link;
};

// The address on one line, shortened in the middle to the width it gets, selectable.
class ResearchSourceRow::Address : public QLabel {
public:
    explicit Address(QWidget* parent)
        : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setFont(addressFont());
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setCursor(Qt::IBeamCursor);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        applyColor();
        connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, [this] { applyColor(); });
    }

    const QString& fullText() const { return m_full; }
    void setFullText(const QString& text) {
        m_full = text;
        setAccessibleName(text);
        fit();
    }

    QSize sizeHint() const override { return QSize(0, int(std::ceil(QFontMetricsF(font()).height()))); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    void fit() {
        const QString shown = QFontMetricsF(font()).elidedText(m_full, Qt::ElideMiddle, std::max(0, width()));
        if (shown != text()) {
            setText(shown);
        }
    }
    void applyColor() {
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, DesignTokens::shared().color(ColorRole::text2));
        setPalette(palette);
    }

    QString m_full;
};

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
    const auto count = *source.evidenceCount;
    return {QString::number(count) + QStringLiteral(" indice") +
                (count >= 2 ? QStringLiteral("s") : QString()),
            count >= 1 ? ColorRole::ok : ColorRole::text2};
}

QString ResearchSourceRow::refusedLinkToolTip() {
    return QStringLiteral("Lien non ouvrable (seuls http et https sont permis)");
}

ResearchSourceRow::ResearchSourceRow(const ResearchSource& source, QWidget* parent)
    : QWidget(parent)
    , m_source(source)
    , m_title(new Title(this))
    , m_address(new Address(this))
    , m_row(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("research-source"));
    m_row->setContentsMargins(numberWidth + 8, 0, 0, 0);
    m_row->setSpacing(6);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(m_title);
    texts->addWidget(m_address);
    m_row->addLayout(texts, 1);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    apply(true);
}

void ResearchSourceRow::setSource(const ResearchSource& source) {
    if (source == m_source) {
        return;
    }
    m_source = source;
    apply(false);
}

void ResearchSourceRow::apply(bool force) {
    const QString text = m_source.title.isEmpty() ? m_source.url : m_source.title;
    const std::optional<QUrl> link = m_source.link();
    m_title->present(text, link, link ? m_source.url : refusedLinkToolTip());
    m_address->setFullText(m_source.url);
    const Pill pill = pillFor(m_source);
    if (force || pill != m_pillShown) {
        // A pill's text is fixed: a new state takes a new pill in the same place.
        delete m_pill;
        m_pill = new StatusPill(pill.text, pill.color, std::nullopt, this);
        m_pill->setObjectName(QStringLiteral("research-source-pill"));
        m_row->addWidget(m_pill, 0, Qt::AlignTop);
        m_pillShown = pill;
    }
    update();
}

QAbstractButton* ResearchSourceRow::titleButton() const {
    return m_title;
}

QLabel* ResearchSourceRow::addressLabel() const {
    return m_address;
}

bool ResearchSourceRow::isLink() const {
    return m_title->isLink();
}

void ResearchSourceRow::paintEvent(QPaintEvent*) {
    // The number stands in the row's left margin, on the title's line.
    QPainter painter(this);
    painter.setPen(DesignTokens::shared().color(ColorRole::text2));
    const QRectF box(0, 0, numberWidth,
                     m_title->height() > 0 ? m_title->height() : m_title->sizeHint().height());
    FigureText::draw(painter, box, QStringLiteral("[") + QString::number(m_source.n) + QStringLiteral("]"),
                     numberFont(), Qt::AlignRight);
}

} // namespace parlane
