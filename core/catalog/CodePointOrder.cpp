/*
 * Decodes both strings to UCS-4 and compares them lexicographically, so a surrogate pair counts as
 * one value and a strict prefix sorts first.
 */
#include "catalog/CodePointOrder.h"

#include <QList>

#include <algorithm>

namespace parlane {

bool beforeByCodePoints(const QString& left, const QString& right) {
    const QList<uint> leftPoints = left.toUcs4();
    const QList<uint> rightPoints = right.toUcs4();
    return std::lexicographical_compare(leftPoints.begin(), leftPoints.end(), rightPoints.begin(),
                                        rightPoints.end());
}

} // namespace parlane
