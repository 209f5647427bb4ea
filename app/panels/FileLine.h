#pragma once
// One file of the context panel on one line: its symbol (given, or the one of its file type) in
// `muted`, its name in 13 px shortened in the middle when too long, and at the right its detail (sizes,
// pages, tokens) whole, in 11.5 px medium with digits of equal width. Where the detail would leave the
// name less than a few words, the detail goes under the name, which then has the line to itself. A
// value: `FileLineList` lays the lines of a section out and paints them, shows the name as the
// line's tooltip and reads each line as one element.
#include <QFont>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

namespace parlane {

struct FileLine {
    static constexpr int symbolBox = 16;
    static constexpr int spacing = 6;
    // The least room the name keeps beside the detail; less, and the detail goes under it.
    static constexpr qreal nameLeastRoom = 96;

    FileLine(const QString& name, const QString& detail,
             const std::optional<QString>& systemImage = std::nullopt);

    QString name;
    QString detail;
    // The symbol drawn: the one given, else the one of the name's file type.
    QString symbol;

    // The name as drawn in a line `width` wide.
    QString displayedName(qreal width) const;
    // Whether the detail goes under the name at `width`.
    bool detailUnder(qreal width) const;
    // The height of the file's line at `width`: one line, or two with the detail under the name.
    int heightAt(qreal width) const;
    // The narrowest line that shows the symbol and the whole detail.
    qreal minimumWidth() const;
    // What assistive technologies read: the name, then the detail.
    QString accessibleName() const;
    void paint(QPainter& painter, const QRectF& rect) const;

    static QFont nameFont();
    static QFont detailFont();
    // The height of one line of text.
    static int height();

    bool operator==(const FileLine&) const = default;

private:
    qreal detailWidth() const;
    qreal nameRoom(qreal width) const;
};

} // namespace parlane
