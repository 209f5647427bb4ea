/*
 * Builds a floating surface holding a warning symbol and a label, and turns the list of refused
 * parameters into the single string the label shows. The same string becomes the accessible name.
 * An empty list gives an empty text but does not hide the widget.
 */
#include "chat/IgnoredNotice.h"

#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/FloatSurface.h"
#include "design/IconTable.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStringList>

namespace parlane {

namespace {

constexpr int symbolSide = 13;

class NoticeSymbol : public QWidget {
public:
    explicit NoticeSymbol(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(symbolSide, symbolSide);
        // The colour is looked up at each paint, so a repaint is enough to follow a token change.
        connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        IconTable::paint(painter, QRectF(rect()), QStringLiteral("exclamationmark.circle"),
                         DesignTokens::shared().color(ColorRole::warn));
    }
};

} // namespace

IgnoredNotice::IgnoredNotice(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ignored-notice"));
    auto* surface = new FloatSurface(FloatSurface::Style{11, ColorRole::border, 1, false}, this);
    m_label = new ElidedLabel(QString(), maximumLines, surface);
    m_label->setFont(DesignTokens::uiFont(11));
    m_label->setColorRole(ColorRole::warn);

    auto* row = new QHBoxLayout(surface);
    row->setContentsMargins(9, 6, 9, 6);
    row->setSpacing(5);
    // Aligned to the top so that the symbol stays beside the first line when the text takes two.
    row->addWidget(new NoticeSymbol(surface), 0, Qt::AlignTop);
    row->addWidget(m_label, 1);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);
}

void IgnoredNotice::setIgnored(const QList<AppliedParameters::Ignored>& ignored) {
    m_label->setText(text(ignored));
    setAccessibleName(m_label->text());
}

QString IgnoredNotice::text(const QList<AppliedParameters::Ignored>& ignored) {
    QStringList entries;
    for (const AppliedParameters::Ignored& entry : ignored) {
        // The no-break space keeps the colon on the same line as the name. Entries (top_k,
        // inconnu) and (seed, refusé) give "top_k : inconnu · seed : refusé".
        entries << entry.param + QStringLiteral("\u00A0: ") + entry.reason;
    }
    return entries.join(QStringLiteral(" · "));
}

} // namespace parlane
