#include "rendering/MathBlockView.h"

#include "design/DesignTokens.h"
#include "design/TokenPalette.h"
#include "rendering/MathRenderer.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace parlane {

namespace {

// The formula image, tinted in the primary text colour and centred in the canvas's width. The canvas
// is never narrower than the image, so a wide formula makes the scroll area scroll.
class FormulaCanvas : public QWidget {
public:
    explicit FormulaCanvas(RenderedMath formula)
        : m_formula(std::move(formula)) {
        setObjectName(QStringLiteral("mathFormula"));
        const QSize size = m_formula.size.toSize();
        setMinimumSize(size.width(), size.height() + 2 * MathBlockView::kPadding);
    }

    QSize sizeHint() const override { return minimumSize(); }

protected:
    void paintEvent(QPaintEvent* event) override {
        const QColor color = DesignTokens::shared().color(ColorRole::text);
        QPainter painter(this);
        const QPointF origin(std::round(std::max(0.0, (width() - m_formula.size.width()) / 2)),
                             MathBlockView::kPadding);
        const QImage& image = m_formula.image;
        if (image.format() == QImage::Format_Alpha8) {
            // A very large formula: a tinted copy of the whole image would be hundreds of megabytes,
            // so only the part being painted is tinted, each time.
            // The origin lies on whole points and the image has two pixels a point, so the part's
            // pixels are drawn exactly where the whole image would put them.
            const qreal ratio = image.devicePixelRatio();
            const QRectF exposed = QRectF(event->rect()).translated(-origin);
            const QRect pixels = QRectF(exposed.topLeft() * ratio, exposed.size() * ratio)
                                     .toAlignedRect()
                                     .intersected(image.rect());
            if (!pixels.isEmpty()) {
                QImage part = RenderedMath::tinted(image.copy(pixels), color);
                part.setDevicePixelRatio(ratio);
                painter.drawImage(origin + QPointF(pixels.topLeft()) / ratio, part);
            }
            return;
        }
        // Tinting copies the image: keep the copy until the colour changes.
        if (m_tinted.isNull() || color != m_tint) {
            m_tinted = m_formula.tinted(color);
            m_tint = color;
        }
        painter.drawImage(origin, m_tinted);
    }

private:
    RenderedMath m_formula;
    mutable QImage m_tinted;
    QColor m_tint;
};

} // namespace

MathBlockView::MathBlockView(const QString& tex, double fontSize, QWidget* parent)
    : QWidget(parent)
    , m_tex(tex)
    , m_fontSize(fontSize) {
    setObjectName(QStringLiteral("mathBlock"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, &MathBlockView::applyColors);
    build();
}

void MathBlockView::setFontSize(double fontSize) {
    if (fontSize == m_fontSize) {
        return;
    }
    m_fontSize = fontSize;
    build();
}

void MathBlockView::build() {
    delete m_scroll;
    delete m_source;
    m_scroll = nullptr;
    m_canvas = nullptr;
    m_source = nullptr;
    for (QAction* action : actions()) {
        removeAction(action);
        delete action;
    }
    m_formula = MathRenderer::rendered(m_tex, true, m_fontSize * kFormulaScale);
    if (m_formula) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("mathScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setWidgetResizable(true);
        m_scroll->viewport()->setAutoFillBackground(false);
        m_canvas = new FormulaCanvas(*m_formula);
        m_scroll->setWidget(m_canvas);
        // The block lies on whatever surface holds it (a quote, a card): nothing fills behind it.
        m_canvas->setAutoFillBackground(false);
        m_scroll->show();
        setAccessibleName(QStringLiteral("Formule : ") + m_tex);
        auto* copy = new QAction(QStringLiteral("Copier le LaTeX"), this);
        copy->setObjectName(QStringLiteral("copyLaTeX"));
        connect(copy, &QAction::triggered, this, &MathBlockView::copyLaTeX);
        addAction(copy);
        setContextMenuPolicy(Qt::ActionsContextMenu);
    } else {
        // The source as it stands: plain text, never read as markup.
        m_source = new QLabel(this);
        m_source->setObjectName(QStringLiteral("mathSource"));
        m_source->setTextFormat(Qt::PlainText);
        m_source->setText(m_tex);
        m_source->setWordWrap(true);
        m_source->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_source->setFont(DesignTokens::codeFont(m_fontSize * kSourceScale));
        m_source->show();
        setAccessibleName(m_tex);
        setContextMenuPolicy(Qt::DefaultContextMenu);
    }
    applyColors();
    resizeEvent(nullptr);
    updateGeometry();
}

void MathBlockView::applyColors() {
    if (m_source != nullptr) {
        TokenPalette::tint(m_source,
                           {{QPalette::WindowText, ColorRole::text2}, {QPalette::Text, ColorRole::text2}});
    }
    if (m_canvas != nullptr) {
        m_canvas->update();
    }
}

void MathBlockView::copyLaTeX() {
    QGuiApplication::clipboard()->setText(m_tex);
}

bool MathBlockView::isScrolling() const {
    return m_formula && width() < m_formula->size.width();
}

int MathBlockView::scrollBarHeight() const {
    return m_scroll != nullptr ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0;
}

QSize MathBlockView::sizeHint() const {
    if (m_formula) {
        const QSize size = m_formula->size.toSize();
        return {size.width(), size.height() + 2 * kPadding};
    }
    const QSize source = m_source->sizeHint();
    return {source.width(), m_source->heightForWidth(source.width())};
}

QSize MathBlockView::minimumSizeHint() const {
    if (m_formula) {
        return {0, m_formula->size.toSize().height() + 2 * kPadding};
    }
    return m_source->minimumSizeHint();
}

int MathBlockView::heightForWidth(int width) const {
    if (m_formula) {
        const int height = m_formula->size.toSize().height() + 2 * kPadding;
        return width < m_formula->size.width() ? height + scrollBarHeight() : height;
    }
    return m_source->heightForWidth(width);
}

void MathBlockView::resizeEvent(QResizeEvent*) {
    if (m_scroll != nullptr) {
        m_scroll->setGeometry(rect());
    }
    if (m_source != nullptr) {
        m_source->setGeometry(rect());
    }
}

} // namespace parlane
