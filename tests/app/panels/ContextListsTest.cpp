// The context panel's painted lists: the file lines of a section and the tools' chips are one widget
// each, so their places, tooltips and accessible elements are computed, not laid out by child widgets.
// These check them against what the child widgets gave: a line's name as its tooltip (verbatim), none
// in the gap between two lines, chips wrapped by the flow rule.
#include "design/FlowLayout.h"
#include "design/PlainText.h"
#include "panels/FileLineList.h"
#include "panels/ToolChipFlow.h"
#include "text/FileSymbols.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QToolTip>

#include <cmath>

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// The tooltip a hover at `at` shows; none when the widget lets the event go (nothing there).
std::optional<QString> toolTipAt(QWidget& widget, const QPoint& at) {
    QHelpEvent help(QEvent::ToolTip, at, widget.mapToGlobal(at));
    help.accept();
    QApplication::sendEvent(&widget, &help);
    if (!help.isAccepted()) {
        return std::nullopt;
    }
    return QToolTip::text();
}

TEST(FileLineList, LinesStandOneUnderTheOtherAndNameThemselves) {
    FileLineList list({FileLine(QStringLiteral("<b>rapport</b>.pdf"), QStringLiteral("2.3 Mo")),
                       FileLine(QStringLiteral("notes.md"), QString()),
                       FileLine(QStringLiteral("Artefact"), QStringLiteral("v3"), QStringLiteral("safari"))});
    const int line = FileLine::height();
    EXPECT_EQ(list.sizeHint().height(), 3 * line + 2 * FileLineList::spacing);
    list.resize(300, list.sizeHint().height());
    list.show();
    QApplication::processEvents();

    EXPECT_EQ(list.lines()[1].symbol, attachmentSymbol(QStringLiteral("notes.md")));
    EXPECT_EQ(list.lines()[2].symbol, "safari");
    EXPECT_EQ(list.lineRect(1), QRect(0, line + FileLineList::spacing, 300, line));
    EXPECT_EQ(list.lineAt(list.lineRect(2).center()), 2);
    EXPECT_EQ(list.lineAt(QPoint(10, line + FileLineList::spacing / 2)), std::nullopt); // the gap
    EXPECT_EQ(list.lineAt(QPoint(10, list.height() + 5)), std::nullopt);

    // The name, verbatim (markup from the server stays text), is the line's tooltip.
    EXPECT_EQ(toolTipAt(list, list.lineRect(0).center()),
              PlainText::toolTip(QStringLiteral("<b>rapport</b>.pdf")));
    EXPECT_EQ(toolTipAt(list, list.lineRect(1).center()), PlainText::toolTip(QStringLiteral("notes.md")));
    EXPECT_EQ(toolTipAt(list, QPoint(10, line + 2)), std::nullopt);

    ASSERT_EQ(list.accessibleItemCount(), 3);
    EXPECT_EQ(list.accessibleItem(0).name, QStringLiteral("<b>rapport</b>.pdf, 2.3 Mo"));
    EXPECT_EQ(list.accessibleItem(1).name, QStringLiteral("notes.md"));

    // The detail stays whole: a line that would leave the name less than a few words beside it puts
    // the detail under the name, on a second line; narrower still, the name is shortened in the middle.
    const FileLine& first = list.lines()[0];
    EXPECT_FALSE(first.detailUnder(1000));
    EXPECT_EQ(first.displayedName(1000), first.name);
    EXPECT_EQ(first.heightAt(1000), line);
    const qreal crowded = first.minimumWidth() + FileLine::nameLeastRoom / 2;
    EXPECT_TRUE(first.detailUnder(crowded));
    EXPECT_GT(first.heightAt(crowded), line);
    const QString narrow = first.displayedName(first.minimumWidth());
    EXPECT_TRUE(narrow.contains(QStringLiteral("…")));
    EXPECT_GE(list.minimumSizeHint().width(), int(first.minimumWidth()));
    list.resize(int(crowded), list.heightForWidth(int(crowded)));
    EXPECT_EQ(list.lineRect(1).top(), first.heightAt(crowded) + FileLineList::spacing);
}

TEST(ToolChipFlow, ChipsWrapByTheFlowRuleAndShowTheirToolTips) {
    QList<ToolChip> chips;
    for (int index = 0; index < 12; ++index) {
        chips.append(
            ToolChip{QStringLiteral("outil_%1").arg(index), QStringLiteral("<i>aide %1</i>").arg(index)});
    }
    ToolChipFlow flow(chips, false);
    EXPECT_FALSE(flow.chips()[0].toolsEnabled); // every chip follows the section's state
    QList<QSizeF> sizes;
    for (const ToolChip& chip : flow.chips()) {
        sizes.append(chip.size());
    }
    for (const int width : {120, 260, 2000}) {
        const QList<FlowLayout::Line> lines =
            FlowLayout::breakIntoLines(sizes, width, ToolChipFlow::spacing, true);
        EXPECT_EQ(flow.heightForWidth(width),
                  int(std::ceil(FlowLayout::measure(lines, qreal(width), {}).height())))
            << width;
    }
    EXPECT_GT(flow.heightForWidth(120), flow.heightForWidth(2000));

    flow.resize(260, flow.heightForWidth(260));
    flow.show();
    QApplication::processEvents();
    const QList<FlowLayout::Line> lines = FlowLayout::breakIntoLines(sizes, 260, ToolChipFlow::spacing, true);
    ASSERT_GT(lines.size(), 1);
    const FlowLayout::Item second = lines[1].items[0];
    EXPECT_EQ(flow.chipRect(second.index), QRectF(QPointF(second.x, lines[1].y), second.size));
    EXPECT_EQ(toolTipAt(flow, flow.chipRect(second.index).center().toPoint()),
              PlainText::toolTip(QStringLiteral("<i>aide %1</i>").arg(second.index)));
    EXPECT_EQ(flow.accessibleItem(int(second.index)).name, QStringLiteral("outil_%1").arg(second.index));
}

} // namespace
