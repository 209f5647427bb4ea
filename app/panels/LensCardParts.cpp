/*
 * Supplies the pieces the lens cards are assembled from: a frame whose column takes the parts, a
 * header updated in place, and a warning line whose height follows its wrapped text. The hairline
 * and the triangle are painted by hand, so the layouts only leave room for them through margins.
 * Their colours are read at each paint.
 */
#include "panels/LensCardParts.h"

#include "catalog/CatalogIdentity.h"
#include "catalog/CatalogStore.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/IconTable.h"
#include "design/ModelChip.h"
#include "rendering/TranscriptFontSizeKey.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int lensCardPartsSymbolSide = 13;
constexpr int symbolGap = 5;

} // namespace

LensCardFrame::LensCardFrame(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this)) {
    m_column->setContentsMargins(sideMargin, verticalMargin, sideMargin, verticalMargin);
    m_column->setSpacing(spacing);
    TranscriptFontSizeKey::write(this, markdownSize);
    // The hairline's colour is looked up in paintEvent(), so a repaint is all a token change
    // needs; qOverload picks the update() that takes no argument.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void LensCardFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), DesignTokens::shared().color(ColorRole::border));
}

LensCardHeader::LensCardHeader(const CatalogStore& catalog, QWidget* parent)
    : QWidget(parent)
    , m_catalog(catalog)
    , m_title(new ElidedLabel(QString(), 2, this))
    , m_row(new QHBoxLayout(this))
    , m_titles(new QVBoxLayout) {
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
    m_titles->setSpacing(4);
    m_title->setObjectName(QStringLiteral("lens-card-title"));
    m_title->setFont(DesignTokens::uiFont(16, QFont::DemiBold));
    m_title->setColorRole(ColorRole::text);
    m_titles->addWidget(m_title);
    m_row->addLayout(m_titles, 1);
    m_row->setAlignment(Qt::AlignTop);
}

void LensCardHeader::show(const QString& title, const std::optional<QString>& modelId, bool breathing) {
    m_title->setText(title);
    // An unchanged model keeps its chip, and only the breathing is updated below. Going from a
    // model to none deletes the chip and leaves m_chip null.
    if (modelId != m_modelId || (modelId && m_chip == nullptr)) {
        m_modelId = modelId;
        delete m_chip;
        m_chip = nullptr;
        if (modelId) {
            ModelChip::Options options;
            options.markSize = 13;
            options.font = DesignTokens::uiFont(11.5, QFont::Medium);
            options.showRoute = true;
            options.showCatalogNotice = false;
            options.breathing = breathing;
            m_chip = new ModelChip(CatalogIdentity::identity(m_catalog, modelId, false), options, this);
            m_titles->addWidget(m_chip, 0, Qt::AlignLeft);
        }
    }
    if (m_chip != nullptr) {
        m_chip->setBreathing(breathing);
    }
}

void LensCardHeader::setButton(QWidget* button) {
    // The same button must stop here: the next step deletes m_button, which would be the very
    // widget being added. Null removes the current button.
    if (button == m_button) {
        return;
    }
    delete m_button;
    m_button = button;
    if (button != nullptr) {
        button->setParent(this);
        m_row->addWidget(button, 0, Qt::AlignTop);
        // setParent() hides a widget, so it has to be shown again.
        button->show();
    }
}

LensErrorLine::LensErrorLine(QWidget* parent)
    : QWidget(parent)
    , m_label(new ElidedLabel(QString(), 20, this)) {
    m_label->setFont(DesignTokens::uiFont(11.5, QFont::Medium));
    m_label->setColorRole(ColorRole::danger);
    auto* row = new QHBoxLayout(this);
    // The left margin reserves the triangle's column, 13 + 5 = 18 px, as the symbol is painted and
    // is not a layout item.
    row->setContentsMargins(lensCardPartsSymbolSide + symbolGap, 0, 0, 0);
    row->addWidget(m_label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void LensErrorLine::setText(const QString& text) {
    m_label->setText(text);
    setAccessibleName(text);
    updateGeometry();
}

QString LensErrorLine::text() const {
    return m_label->text();
}

QSize LensErrorLine::sizeHint() const {
    return layout()->sizeHint();
}

int LensErrorLine::heightForWidth(int width) const {
    // The layout counts its 18 px indent, so at a width of 200 the text wraps within 182. The
    // result is never below 13.
    return std::max(lensCardPartsSymbolSide, layout()->heightForWidth(width));
}

void LensErrorLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    IconTable::paint(painter, QRectF(0, 1, lensCardPartsSymbolSide, lensCardPartsSymbolSide),
                     QStringLiteral("exclamationmark.triangle"),
                     DesignTokens::shared().color(ColorRole::danger));
}

} // namespace parlane
