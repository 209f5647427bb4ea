#pragma once
// One row of the maker filter, 30 pixels high: a check box, the maker's mark (its logo key, or its
// slug without one), its name and, at the right, the number of its models; filled with `surface2`
// under the pointer. Painted by the maker list, which holds many.
#include "catalog/ExplorerModel.h"

#include <QString>

class QPainter;
class QRectF;

namespace parlane {

class MakerRow {
public:
    static constexpr int height = 30;
    static constexpr int insetX = 8;
    static constexpr int spacing = 8;
    static constexpr qreal markSize = 16;

    // The name, ", ", the count and " modèle", plural from 2 on ("Mistral, 0 modèle", "OpenAI, 12 modèles").
    static QString accessibleText(const ExplorerModel::MakerFacet& maker);
    static void paint(QPainter& painter, const QRectF& rect, const ExplorerModel::MakerFacet& maker,
                      bool selected, bool hovering);
};

} // namespace parlane
