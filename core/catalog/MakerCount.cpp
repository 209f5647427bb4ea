#include "catalog/MakerCount.h"

#include <QHash>

#include <algorithm>

namespace parlane {
namespace {

// Code point order. QString's operator< compares UTF-16 units, which puts a character beyond U+FFFF
// (a surrogate pair) before U+E000–U+FFFF.
bool beforeByCodePoints(const QString& left, const QString& right) {
    const QList<uint> leftPoints = left.toUcs4();
    const QList<uint> rightPoints = right.toUcs4();
    return std::lexicographical_compare(leftPoints.begin(), leftPoints.end(), rightPoints.begin(),
                                        rightPoints.end());
}

} // namespace

QList<MakerCount> makerCounts(const QList<AIModel>& models) {
    QList<MakerCount> counts;
    QHash<QString, qsizetype> positionBySlug;
    for (const AIModel& model : models) {
        const auto found = positionBySlug.constFind(model.creator);
        if (found == positionBySlug.constEnd()) {
            positionBySlug.insert(model.creator, counts.size());
            counts.append({model.creator, model.creatorName, model.logo, 1});
            continue;
        }
        MakerCount& record = counts[*found];
        record.count += 1;
        if (!record.logo) {
            record.logo = model.logo;
        }
    }
    std::stable_sort(counts.begin(), counts.end(), [](const MakerCount& left, const MakerCount& right) {
        if (left.count != right.count) {
            return left.count > right.count;
        }
        return beforeByCodePoints(left.name, right.name);
    });
    return counts;
}

} // namespace parlane
