#include "panels/FileLine.h"

#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "text/FileSymbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

QFont nameFont() {
    return DesignTokens::uiFont(13);
}

QFont detailFont() {
    return DesignTokens::uiFont(11.5, QFont::Medium);
}

constexpr qreal symbolSize = 11;

} // namespace

FileLine::FileLine(const QString& name, const QString& detail, const std::optional<QString>& systemImage,
                   QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_detail(detail)
    , m_symbol(systemImage.value_or(attachmentSymbol(name))) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    PlainText::setToolTip(this, name);
    setAccessibleName(detail.isEmpty() ? name : name + QStringLiteral(", ") + detail);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

qreal FileLine::detailWidth() const {
    return m_detail.isEmpty() ? 0 : FigureText::width(m_detail, detailFont());
}

qreal FileLine::nameRoom(qreal width) const {
    // The symbol, then the name, then at least `spacing` before the detail.
    const qreal detail = m_detail.isEmpty() ? 0 : detailWidth() + spacing;
    return std::max<qreal>(0, width - symbolBox - spacing - detail);
}

QString FileLine::displayedName() const {
    return QFontMetricsF(nameFont()).elidedText(m_name, Qt::ElideMiddle, nameRoom(width()));
}

QSize FileLine::sizeHint() const {
    const qreal name = QFontMetricsF(nameFont()).horizontalAdvance(m_name);
    const qreal detail = m_detail.isEmpty() ? 0 : detailWidth() + spacing;
    return QSize(int(std::ceil(symbolBox + spacing + name + detail)),
                 int(std::ceil(QFontMetricsF(nameFont()).height())));
}

QSize FileLine::minimumSizeHint() const {
    return QSize(int(std::ceil(symbolBox + spacing + (m_detail.isEmpty() ? 0 : detailWidth() + spacing))),
                 sizeHint().height());
}

void FileLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    const qreal middle = height() / 2.0;
    IconTable::paint(painter,
                     QRectF((symbolBox - symbolSize) / 2, middle - symbolSize / 2, symbolSize, symbolSize),
                     m_symbol, tokens.color(ColorRole::muted));
    const qreal nameLeft = symbolBox + spacing;
    painter.setFont(nameFont());
    painter.setPen(tokens.color(ColorRole::text));
    painter.drawText(QRectF(nameLeft, 0, nameRoom(width()) + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     displayedName());
    if (!m_detail.isEmpty()) {
        painter.setPen(tokens.color(ColorRole::muted));
        const qreal detail = detailWidth();
        FigureText::draw(painter, QRectF(width() - detail, 0, detail, height()), m_detail, detailFont(),
                         Qt::AlignRight);
    }
}

} // namespace parlane
