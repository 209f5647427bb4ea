/*
 * Builds a fixed notice of two texts with a hairline and a moving line laid over their bottom
 * edge. The three share one grid cell instead of following each other, so the lines add no height
 * of their own below the texts. The same two static strings feed the labels and the accessible
 * name, which keeps what is read equal to what is shown.
 */
#include "panels/GenerationNotice.h"

#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/Hairline.h"
#include "panels/PanelLoadingLine.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace parlane {

namespace {

ElidedLabel* line(const QString& text, qreal size, ColorRole role, int lines) {
    auto* label = new ElidedLabel(text, lines);
    label->setFont(DesignTokens::uiFont(size, QFont::Medium));
    label->setColorRole(role);
    return label;
}

} // namespace

GenerationNotice::GenerationNotice(QWidget* parent)
    : QWidget(parent) {
    // The texts, and over their bottom edge the hairline with the light line on it.
    auto* stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* texts = new QWidget(this);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    column->addWidget(line(title(), 13, ColorRole::text, 1));
    column->addWidget(line(message(), 11.5, ColorRole::muted, 100));
    stack->addWidget(texts, 0, 0);
    // Siblings created later are stacked above earlier ones: the texts, then the hairline, then
    // the light. Changing the order of creation would change what covers what.
    stack->addWidget(new Hairline(this), 0, 0, Qt::AlignBottom);
    stack->addWidget(new PanelLoadingLine(true, this), 0, 0, Qt::AlignBottom);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(title() + QStringLiteral(", ") + message());
}

QString GenerationNotice::title() {
    return QStringLiteral("Génération en cours");
}

QString GenerationNotice::message() {
    return QStringLiteral("Les mesures seront à jour à la fin de la réponse.");
}

} // namespace parlane
