#include "support/LayoutCheck.h"

#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/TableColumns.h"
#include "design/TextElision.h"
#include "design/ToastOverlay.h"
#include "shell/MainWindow.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace parlane::test {

namespace {

// A text may need a fraction of a pixel more than the integer size it was given.
constexpr int kTolerance = 1;
// The texts named in one fault, at most.
constexpr int kNamedTexts = 4;

QString shownText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* label = qobject_cast<const ElidedLabel*>(widget)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    return {};
}

QString quoted(QString text, qsizetype longest = 48) {
    text.replace(u'\n', u' ');
    if (text.size() > longest) {
        text = text.left(longest - 1) + u'…';
    }
    return QStringLiteral("\"%1\"").arg(text);
}

// How a widget is named in a fault: its class, its object name and the text it shows.
QString describe(const QWidget* widget) {
    QString name = QString::fromLatin1(widget->metaObject()->className()).remove(QStringLiteral("parlane::"));
    if (!widget->objectName().isEmpty()) {
        name += QStringLiteral("#") + widget->objectName();
    }
    const QString text = shownText(widget);
    if (!text.isEmpty()) {
        name += QStringLiteral(" ") + quoted(text);
    }
    return name;
}

QString sizeText(QSize size) {
    return QStringLiteral("%1×%2").arg(size.width()).arg(size.height());
}

QRect rectIn(const QWidget* widget, const QWidget* ancestor) {
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// The part of `widget` that its ancestors up to its window let show, in the window's coordinates.
QRect shownRect(const QWidget* widget) {
    const QWidget* top = widget->window();
    QRect shown = rectIn(widget, top);
    for (const QWidget* ancestor = widget->parentWidget(); ancestor && ancestor != top;
         ancestor = ancestor->parentWidget()) {
        shown &= rectIn(ancestor, top);
    }
    return shown & top->rect();
}

// Calls `visit` for every visible widget under `root` (not `root` itself), parents first; windows of
// their own (menus, popups, dialogs) are not part of the tree.
void forEachShown(QWidget& root, const std::function<void(QWidget*)>& visit) {
    for (QObject* object : root.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && child->isVisible()) {
            visit(child);
            forEachShown(*child, visit);
        }
    }
}

// How far `inner` reaches out of `outer` on each side.
struct Overflow {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool horizontal() const { return left > 0 || right > 0; }
    bool vertical() const { return top > 0 || bottom > 0; }
    bool any() const { return horizontal() || vertical(); }
    QString text() const {
        QStringList sides;
        const std::pair<int, const char*> all[] = {
            {left, "left"}, {top, "top"}, {right, "right"}, {bottom, "bottom"}};
        for (const auto& [amount, side] : all) {
            if (amount > 0) {
                sides.append(QStringLiteral("%1 px on the %2").arg(amount).arg(QLatin1String(side)));
            }
        }
        return sides.join(QStringLiteral(", "));
    }
};

Overflow overflowOf(const QRect& inner, const QRect& outer) {
    return {std::max(0, outer.left() - inner.left()), std::max(0, outer.top() - inner.top()),
            std::max(0, inner.right() - outer.right()), std::max(0, inner.bottom() - outer.bottom())};
}

const QAbstractScrollArea* scrollAreaOfViewport(const QWidget* widget) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget ? area : nullptr;
}

// Whether the owner can scroll `area` along `orientation`: its bar is not switched off and has a
// range to move in.
bool canScroll(const QAbstractScrollArea& area, Qt::Orientation orientation) {
    const bool horizontal = orientation == Qt::Horizontal;
    const QScrollBar* bar = horizontal ? area.horizontalScrollBar() : area.verticalScrollBar();
    const Qt::ScrollBarPolicy policy =
        horizontal ? area.horizontalScrollBarPolicy() : area.verticalScrollBarPolicy();
    return policy != Qt::ScrollBarAlwaysOff && bar->maximum() > bar->minimum();
}

// The texts of `widget` and its visible descendants that reach out of `clip` (in `clipOwner`'s
// coordinates): what the owner cannot see of a cut widget.
QStringList cutTexts(QWidget* widget, const QWidget* clipOwner, const QRect& clip) {
    QStringList texts;
    auto consider = [&](QWidget* candidate) {
        const QString text = shownText(candidate);
        if (texts.size() < kNamedTexts && !text.isEmpty() &&
            overflowOf(rectIn(candidate, clipOwner), clip).any()) {
            texts.append(quoted(text));
        }
    };
    consider(widget);
    forEachShown(*widget, consider);
    return texts;
}

// A visible widget reaching out of its parent, unless the parent is the viewport of a scroll area
// that scrolls the way it reaches out. Within its parent, a widget is within every ancestor the
// parent is within, so the parent is the only ancestor to compare with.
void checkCut(QWidget* widget, QStringList& faults) {
    QWidget* parent = widget->parentWidget();
    if (widget->width() <= 0 || widget->height() <= 0 || parent == nullptr ||
        widget->property("clippedOnPurpose").toBool()) {
        return;
    }
    const Overflow overflow = overflowOf(widget->geometry(), parent->rect());
    if (!overflow.any()) {
        return;
    }
    QString by = describe(parent);
    if (const QAbstractScrollArea* area = scrollAreaOfViewport(parent)) {
        const bool horizontalOk = !overflow.horizontal() || canScroll(*area, Qt::Horizontal);
        const bool verticalOk = !overflow.vertical() || canScroll(*area, Qt::Vertical);
        if (horizontalOk && verticalOk) {
            return;
        }
        by = QStringLiteral("the viewport of ") + describe(area) +
             QStringLiteral(", which does not scroll that way");
    }
    QString fault = QStringLiteral("cut: %1 (%2) reaches out of %3 by %4")
                        .arg(describe(widget), sizeText(widget->size()), by, overflow.text());
    const QStringList texts = cutTexts(widget, parent, parent->rect());
    if (!texts.isEmpty()) {
        fault += QStringLiteral("; texts cut: ") + texts.join(QStringLiteral(", "));
    }
    faults.append(fault);
}

// Whether a click at `point` (in `widget`'s coordinates) reaches `widget`; otherwise what takes it.
QWidget* clickTaker(QWidget* widget, QPoint point) {
    QWidget* top = widget->window();
    QWidget* hit = top->childAt(widget->mapTo(top, point));
    return hit == widget || widget->isAncestorOf(hit) ? nullptr : (hit ? hit : top);
}

void checkClickable(QWidget* widget, const QRect& target, const QString& what, QStringList& faults) {
    QWidget* top = widget->window();
    const QRect shown =
        shownRect(widget).intersected(QRect(widget->mapTo(top, target.topLeft()), target.size()));
    if (shown.isEmpty()) {
        return; // scrolled out of view: the scroll area brings it back
    }
    const QPoint centre = widget->mapFrom(top, shown.center());
    if (QWidget* taker = clickTaker(widget, centre)) {
        faults.append(
            QStringLiteral("not clickable: %1; %2 takes the click at its centre").arg(what, describe(taker)));
    }
}

// The width a tab bar like `bar` gives its tab `index` when nothing squeezes it.
int naturalTabWidth(const QTabBar& bar, int index) {
    QTabBar probe;
    probe.setStyle(bar.style());
    probe.setFont(bar.font());
    probe.setIconSize(bar.iconSize());
    probe.setDocumentMode(bar.documentMode());
    probe.setShape(bar.shape());
    probe.setElideMode(Qt::ElideNone);
    probe.addTab(bar.tabIcon(index), bar.tabText(index));
    return probe.sizeHint().width();
}

void checkTabs(QTabBar* bar, QStringList& faults) {
    QWidget* top = bar->window();
    const QRect shown = shownRect(bar);
    for (int index = 0; index < bar->count(); ++index) {
        if (!bar->isTabVisible(index)) {
            continue;
        }
        const QRect tab = bar->tabRect(index);
        const QString what = QStringLiteral("tab %1 of %2").arg(quoted(bar->tabText(index)), describe(bar));
        const QRect inWindow(bar->mapTo(top, tab.topLeft()), tab.size());
        if (!shown.contains(inWindow)) {
            faults.append(QStringLiteral("tab out of view: %1 (at %2 in the window; the bar shows %3)")
                              .arg(what,
                                   QStringLiteral("%1,%2 %3")
                                       .arg(inWindow.x())
                                       .arg(inWindow.y())
                                       .arg(sizeText(inWindow.size())),
                                   sizeText(shown.size())));
            continue;
        }
        const int natural = naturalTabWidth(*bar, index);
        if (tab.width() + kTolerance < natural) {
            faults.append(QStringLiteral("tab title squeezed: %1 has %2 px for %3")
                              .arg(what)
                              .arg(tab.width())
                              .arg(natural));
        }
        checkClickable(bar, tab, what, faults);
    }
}

// The size a push button's content needs, without the width a style gives every button with text.
QSize pushButtonNeed(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.features = button.isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    if (button.menu()) {
        option.features |= QStyleOptionButton::HasMenu;
    }
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    int width = 0;
    int height = 0;
    if (!button.icon().isNull()) {
        width += option.iconSize.width() + 4;
        height = option.iconSize.height();
    }
    const QSize text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    width += text.width();
    height = std::max(height, text.height());
    option.rect.setSize(QSize(width, height));
    if (button.menu()) {
        width += button.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, &button);
    }
    // Left without text, the style adds its margins and frame but not its least button width.
    return button.style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(width, height), &button);
}

// The size a style-drawn button needs for its text; an empty size for buttons that draw themselves.
QSize buttonNeed(const QAbstractButton& button) {
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        return pushButtonNeed(*push);
    }
    if (const auto* tool = qobject_cast<const QToolButton*>(&button)) {
        return tool->toolButtonStyle() == Qt::ToolButtonIconOnly ? QSize() : tool->sizeHint();
    }
    if (qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button)) {
        return button.sizeHint();
    }
    return {};
}

bool isRichText(const QLabel& label) {
    const Qt::TextFormat format = label.textFormat();
    return format == Qt::RichText || format == Qt::MarkdownText ||
           (format == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// The size a label's text takes when laid out `width` wide (no limit when negative) with the label's
// font, wrapping and format.
QSize labelTextSize(const QLabel& label, int width) {
    if (!isRichText(label) && !label.wordWrap()) {
        // What QLabel measures and draws for plain text on its lines.
        const QRect bounds =
            QFontMetrics(label.font())
                .boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::AlignTop, label.text());
        return bounds.size();
    }
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(label.font());
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(label.wordWrap() && width >= 0 ? QTextOption::WordWrap : QTextOption::NoWrap);
    document.setDefaultTextOption(option);
    if (label.textFormat() == Qt::MarkdownText) {
        document.setMarkdown(label.text());
    } else if (isRichText(label)) {
        document.setHtml(label.text());
    } else {
        document.setPlainText(label.text());
    }
    document.setTextWidth(label.wordWrap() && width >= 0 ? width : -1);
    const qreal used = label.wordWrap() && width >= 0 ? document.size().width() : document.idealWidth();
    return QSize(int(std::ceil(used)), int(std::ceil(document.size().height())));
}

// A label smaller than its text: the text shows clipped. A wrapping label's height is the one QLabel
// itself asks for at the label's width.
void checkLabelText(const QLabel& label, QStringList& faults) {
    if (label.text().isEmpty() || !label.pixmap().isNull()) {
        return;
    }
    const int margin = label.margin();
    QRect room = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    if (label.indent() > 0) {
        room.setWidth(room.width() - label.indent());
    }
    const QSize need = labelTextSize(label, room.width());
    bool tall = need.height() > room.height() + kTolerance;
    if (label.wordWrap() || isRichText(label)) {
        tall = label.heightForWidth(label.width()) > label.height() + kTolerance;
    }
    const bool wide = need.width() > room.width() + kTolerance;
    if (wide || tall) {
        faults.append(QStringLiteral("text clipped: %1 shows %2 of a text of %3")
                          .arg(describe(&label), sizeText(room.size()), sizeText(need)));
    }
}

// The layouts from `layout` down to the one that holds `widget` itself; empty when none does.
QList<QLayout*> layoutPath(QLayout* layout, const QWidget* widget) {
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem* item = layout->itemAt(index);
        if (item->widget() == widget) {
            return {layout};
        }
        if (QLayout* inner = item->layout()) {
            QList<QLayout*> path = layoutPath(inner, widget);
            if (!path.isEmpty()) {
                path.prepend(layout);
                return path;
            }
        }
    }
    return {};
}

// The width that a stretch leaves empty in a row holding `widget`, looking a few parents up (as far
// as a parent could still grow): room the widget could have had.
int emptyRowRoom(const QWidget* widget) {
    const QWidget* branch = widget;
    for (int level = 0; level < 3 && branch->width() < branch->maximumWidth(); ++level) {
        QWidget* parent = branch->parentWidget();
        if (parent == nullptr || branch->isWindow() || parent->layout() == nullptr ||
            scrollAreaOfViewport(parent)) {
            return 0;
        }
        for (QLayout* layout : layoutPath(parent->layout(), branch)) {
            const auto* row = qobject_cast<QBoxLayout*>(layout);
            if (row == nullptr || (row->direction() != QBoxLayout::LeftToRight &&
                                   row->direction() != QBoxLayout::RightToLeft)) {
                continue;
            }
            for (int index = 0; index < row->count(); ++index) {
                QSpacerItem* spacer = row->itemAt(index)->spacerItem();
                if (spacer && (spacer->expandingDirections() & Qt::Horizontal) &&
                    spacer->geometry().width() > 0) {
                    return spacer->geometry().width();
                }
            }
        }
        branch = parent;
    }
    return 0;
}

// A wrapping label broken into more lines than it needs while its row leaves room empty.
void checkNeedlessWrap(const QLabel& label, QStringList& faults) {
    if (!label.wordWrap() || label.text().isEmpty()) {
        return;
    }
    const int line = labelTextSize(label, -1).width();
    const int margin = label.margin();
    const int width = label.contentsRect().adjusted(margin, margin, -margin, -margin).width();
    if (line <= width + kTolerance) {
        return;
    }
    if (const int room = emptyRowRoom(&label); room > 0) {
        faults.append(
            QStringLiteral("needless wrap: %1 wraps in %2 px (one line takes %3) while its row leaves "
                           "%4 px empty")
                .arg(describe(&label))
                .arg(width)
                .arg(line)
                .arg(room));
    }
}

void checkButton(QAbstractButton* button, QStringList& faults) {
    checkClickable(button, button->rect(), describe(button), faults);
    if (button->text().isEmpty()) {
        return;
    }
    const QSize need = buttonNeed(*button);
    if (!need.isValid()) {
        return;
    }
    if (button->width() + kTolerance < need.width() || button->height() + kTolerance < need.height()) {
        faults.append(QStringLiteral("text clipped: %1 is %2 for a content of %3")
                          .arg(describe(button), sizeText(button->size()), sizeText(need)));
    }
}

// The widgets `layout` places, with the grid cell of those in a grid (widgets sharing a cell are
// layered on purpose). A stacked layout's pages are layered too and left out.
void placedWidgets(QLayout* layout, QList<std::pair<QWidget*, QString>>& placed) {
    if (qobject_cast<QStackedLayout*>(layout)) {
        return;
    }
    auto* grid = qobject_cast<QGridLayout*>(layout);
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem* item = layout->itemAt(index);
        if (QLayout* inner = item->layout()) {
            placedWidgets(inner, placed);
        } else if (QWidget* widget = item->widget()) {
            QString cell;
            if (grid) {
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(index, &row, &column, &rows, &columns);
                cell = QStringLiteral("%1:%2,%3").arg(quintptr(grid)).arg(row).arg(column);
            }
            placed.append({widget, cell});
        }
    }
}

void checkOverlaps(QWidget* parent, QStringList& faults) {
    if (parent->layout() == nullptr) {
        return;
    }
    QList<std::pair<QWidget*, QString>> placed;
    placedWidgets(parent->layout(), placed);
    placed.removeIf([](const auto& entry) {
        return entry.first->isHidden() || entry.first->isWindow() || entry.first->width() <= 0 ||
               entry.first->height() <= 0;
    });
    for (qsizetype first = 0; first < placed.size(); ++first) {
        for (qsizetype second = first + 1; second < placed.size(); ++second) {
            const auto& [a, aCell] = placed[first];
            const auto& [b, bCell] = placed[second];
            const QRect common = a->geometry() & b->geometry();
            if (common.isEmpty() || (!aCell.isEmpty() && aCell == bCell)) {
                continue;
            }
            faults.append(QStringLiteral("overlap: %1 and %2 in %3 (%4 in common)")
                              .arg(describe(a), describe(b), describe(parent), sizeText(common.size())));
        }
    }
}

// Controls the owner works with: a toast must leave them uncovered unless they scroll under it.
bool isControl(const QWidget* widget) {
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) {
        return !edit->isReadOnly();
    }
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !edit->isReadOnly();
    }
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QTabBar*>(widget);
}

bool scrollsUnder(const QWidget* widget, const QWidget* top) {
    for (const QWidget* ancestor = widget->parentWidget(); ancestor && ancestor != top;
         ancestor = ancestor->parentWidget()) {
        if (scrollAreaOfViewport(ancestor)) {
            return true;
        }
    }
    return false;
}

void checkToast(ToastOverlay* overlay, QWidget& root, QStringList& faults) {
    if (!overlay->shownToast()) {
        return;
    }
    QWidget* top = overlay->window();
    const QRectF toast = overlay->toastRect().translated(overlay->mapTo(top, QPoint(0, 0)));
    forEachShown(root, [&](QWidget* widget) {
        if (!isControl(widget) || widget->isAncestorOf(overlay) || scrollsUnder(widget, top)) {
            return;
        }
        const QRect covered = toast.toAlignedRect() & shownRect(widget);
        if (!covered.isEmpty()) {
            faults.append(
                QStringLiteral("toast %1 covers %2 (%3)")
                    .arg(quoted(overlay->shownToast()->text), describe(widget), sizeText(covered.size())));
        }
    });
}

void checkColumns(QHeaderView* header, QStringList& faults) {
    const QList<int> minimums = TableColumns::minimumWidths(*header);
    for (int section = 0; section < std::min<int>(header->count(), int(minimums.size())); ++section) {
        if (!header->isSectionHidden(section) &&
            header->sectionSize(section) + kTolerance < minimums[section]) {
            const QString title = header->model()
                                      ? header->model()->headerData(section, header->orientation()).toString()
                                      : QString();
            faults.append(QStringLiteral("column too narrow: %1 of %2 has %3 px, at least %4 wanted")
                              .arg(quoted(title), describe(header->parentWidget()))
                              .arg(header->sectionSize(section))
                              .arg(minimums[section]));
        }
    }
    const auto* view = qobject_cast<const QAbstractScrollArea*>(header->parentWidget());
    if (view && header->orientation() == Qt::Horizontal &&
        header->length() > view->viewport()->width() + kTolerance && !canScroll(*view, Qt::Horizontal)) {
        faults.append(
            QStringLiteral("columns cut: %1 has %2 px of columns in %3 px and does not scroll sideways")
                .arg(describe(view))
                .arg(header->length())
                .arg(view->viewport()->width()));
    }
}

// ---- texts cut as they are drawn ----

// A cut of prose still leaves something to read: at least this many characters besides "…".
constexpr int kLeastShownCharacters = 3;
// Words longer than this (ids, addresses, file names) may break anywhere; shorter ones are words to
// read whole.
constexpr int kLongestReadWord = 20;

int visibleCharacters(const QString& text) {
    return int(std::count_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace() && c != u'…'; }));
}

// Follows the widget the event loop paints, so that a text cut while drawing is told to its widget.
class PaintWatcher final : public QObject {
public:
    QPointer<QWidget> painting;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            painting = static_cast<QWidget*>(watched);
        }
        return false;
    }
};

struct DrawnCut {
    QPointer<QWidget> widget;
    Elision elision;
};

// The texts that the tree under `root` cuts while it is drawn once (and each scrolling page whole),
// with the widget that drew each: labels, delegates and self-drawn widgets alike, since all of them
// cut through `elidedText`.
QList<DrawnCut> drawnCuts(QWidget& root) {
    PaintWatcher watcher;
    QList<DrawnCut> cuts;
    QApplication::instance()->installEventFilter(&watcher);
    auto previous = setElisionObserver([&](const Elision& elision) {
        cuts.append({watcher.painting, elision});
    });
    (void)root.grab();
    // A scrolling page is drawn whole too: what the owner scrolls to counts as much as what shows.
    for (QScrollArea* area : root.findChildren<QScrollArea*>()) {
        if (area->isVisible() && area->widget() != nullptr && area->widget()->isVisible()) {
            (void)area->widget()->grab();
        }
    }
    setElisionObserver(std::move(previous));
    QApplication::instance()->removeEventFilter(&watcher);
    return cuts;
}

// A cut that loses information (a figure, a count, a date, an amount, a unit, a model's name), or a
// cut of prose that leaves nothing to read.
void checkCutTexts(QWidget& root, QStringList& faults) {
    QSet<QString> named;
    for (const DrawnCut& cut : drawnCuts(root)) {
        QWidget* widget = cut.widget;
        if (widget == nullptr || (widget != &root && !root.isAncestorOf(widget))) {
            continue;
        }
        if (const QAbstractScrollArea* area = scrollAreaOfViewport(widget)) {
            widget = const_cast<QAbstractScrollArea*>(area); // an item view's delegate drew it
        }
        const Elision& elision = cut.elision;
        QString fault;
        if (elision.cut == TextCut::information) {
            fault = QStringLiteral("text cut: %1 shows %2 of %3")
                        .arg(describe(widget), quoted(elision.shown, 120), quoted(elision.text, 120));
        } else if (visibleCharacters(elision.shown) < kLeastShownCharacters) {
            fault = QStringLiteral("prose cut to nothing: %1 shows %2 of %3")
                        .arg(describe(widget), quoted(elision.shown, 120), quoted(elision.text, 120));
        }
        if (!fault.isEmpty() && !named.contains(fault)) {
            named.insert(fault);
            faults.append(fault);
        }
    }
}

// A label of several lines narrower than one of its words: the word breaks anywhere, down to one
// character per line.
void checkBrokenWords(const ElidedLabel& label, QStringList& faults) {
    if (label.maxLines() < 2 || label.text().isEmpty()) {
        return;
    }
    const QFontMetricsF metrics(label.font());
    QString widestWord;
    qreal widest = 0;
    for (const QString& word :
         label.text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const qreal width = metrics.horizontalAdvance(word);
        if (word.size() <= kLongestReadWord && width > widest) {
            widest = width;
            widestWord = word;
        }
    }
    if (widest > label.width() + kTolerance) {
        faults.append(QStringLiteral("word broken: %1 is %2 px wide, its word %3 takes %4")
                          .arg(describe(&label))
                          .arg(label.width())
                          .arg(quoted(widestWord))
                          .arg(int(std::ceil(widest))));
    }
}

// A header section narrower than its title: the column's name is cut.
void checkHeaderTitles(QHeaderView* header, QStringList& faults) {
    if (header->model() == nullptr) {
        return;
    }
    for (int section = 0; section < header->count(); ++section) {
        const QString title = header->model()->headerData(section, header->orientation()).toString();
        if (header->isSectionHidden(section) || title.isEmpty()) {
            continue;
        }
        QStyleOptionHeader option;
        option.initFrom(header);
        option.section = section;
        option.text = title;
        option.orientation = header->orientation();
        const QSize need =
            header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
        const int room = header->sectionSize(section);
        const int needed = header->orientation() == Qt::Horizontal ? need.width() : need.height();
        if (room > 0 && room + kTolerance < needed) {
            faults.append(QStringLiteral("header title cut: %1 of %2 has %3 px for %4")
                              .arg(quoted(title), describe(header->parentWidget()))
                              .arg(room)
                              .arg(needed));
        }
    }
}

// A combo box whose chosen item does not fit its field.
void checkComboText(const QComboBox& box, QStringList& faults) {
    if (box.isEditable() || box.currentText().isEmpty()) {
        return;
    }
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = false;
    option.frame = box.hasFrame();
    option.currentText = box.currentText();
    option.currentIcon = box.itemIcon(box.currentIndex());
    option.iconSize = box.iconSize();
    const QRect field =
        box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    int need = int(std::ceil(QFontMetricsF(box.font()).horizontalAdvance(box.currentText())));
    if (!option.currentIcon.isNull()) {
        need += option.iconSize.width() + 4;
    }
    if (field.width() + kTolerance < need) {
        faults.append(QStringLiteral("text clipped: %1 shows %2 px of a choice %3 px wide (%4)")
                          .arg(describe(&box))
                          .arg(field.width())
                          .arg(need)
                          .arg(quoted(box.currentText())));
    }
}

// The field of a spin box or a date edit narrower than the value the program writes in it.
void checkSpinBoxText(const QLineEdit& edit, QStringList& faults) {
    const auto* spin = qobject_cast<const QAbstractSpinBox*>(edit.parentWidget());
    if (spin == nullptr || edit.text().isEmpty()) {
        return;
    }
    // QLineEdit keeps two pixels on either side of its text.
    constexpr int lineEditMargin = 2;
    const QMargins margins = edit.textMargins();
    const int room = edit.contentsRect().width() - margins.left() - margins.right() - 2 * lineEditMargin;
    const int need = int(std::ceil(QFontMetricsF(edit.font()).horizontalAdvance(edit.text())));
    if (room + kTolerance < need) {
        faults.append(QStringLiteral("text clipped: %1 shows %2 px of a value %3 px wide (%4)")
                          .arg(describe(spin))
                          .arg(room)
                          .arg(need)
                          .arg(quoted(edit.text())));
    }
}

// The placeholder of an empty text area, wrapped in its viewport, taller than the viewport: its last
// words are cut with no ellipsis.
template <typename Edit> void checkPlaceholder(const Edit& edit, QStringList& faults) {
    if (edit.placeholderText().isEmpty() || !edit.document()->isEmpty()) {
        return;
    }
    const int margin = int(edit.document()->documentMargin());
    const QRect room = edit.viewport()->rect().marginsRemoved(QMargins(margin, margin, margin, margin));
    const QRect need = QFontMetrics(edit.font())
                           .boundingRect(QRect(0, 0, std::max(room.width(), 1), 1 << 20),
                                         Qt::AlignTop | Qt::TextWordWrap, edit.placeholderText());
    if (need.height() > room.height() + kTolerance) {
        faults.append(QStringLiteral("placeholder cut: %1 shows %2 of a placeholder of %3 (%4)")
                          .arg(describe(&edit), sizeText(room.size()), sizeText(need.size()),
                               quoted(edit.placeholderText())));
    }
}

// Whether a view that places its own rows (a transcript, a list; not a QScrollArea, whose page is
// laid out whole) holds `widget` wholly out of its view: the owner does not see it, and the view may
// leave the rows it does not show as they were, laying them out again when they come into view.
bool scrolledOutOfView(const QWidget* widget) {
    for (const QWidget* ancestor = widget->parentWidget(); ancestor != nullptr && !ancestor->isWindow();
         ancestor = ancestor->parentWidget()) {
        const QAbstractScrollArea* area = scrollAreaOfViewport(ancestor);
        if (area != nullptr && qobject_cast<const QScrollArea*>(area) == nullptr &&
            !rectIn(widget, ancestor).intersects(ancestor->rect())) {
            return true;
        }
    }
    return false;
}

void checkWidget(QWidget* widget, QWidget& root, QStringList& faults) {
    if (scrolledOutOfView(widget)) {
        return;
    }
    checkCut(widget, faults);
    checkOverlaps(widget, faults);
    if (auto* bar = qobject_cast<QTabBar*>(widget)) {
        checkTabs(bar, faults);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        checkButton(button, faults);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        checkLabelText(*label, faults);
        checkNeedlessWrap(*label, faults);
    } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
        checkColumns(header, faults);
        checkHeaderTitles(header, faults);
    } else if (auto* overlay = qobject_cast<ToastOverlay*>(widget)) {
        checkToast(overlay, root, faults);
    } else if (auto* wrapped = qobject_cast<ElidedLabel*>(widget)) {
        checkBrokenWords(*wrapped, faults);
    } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
        checkComboText(*box, faults);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        checkSpinBoxText(*line, faults);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        checkPlaceholder(*plain, faults);
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        checkPlaceholder(*rich, faults);
    }
}

// A widget's step in a path: its class, its object name, and its rank among its parent's children of
// the same class.
QString pathStep(const QWidget* widget) {
    QString step = QString::fromLatin1(widget->metaObject()->className()).remove(QStringLiteral("parlane::"));
    if (!widget->objectName().isEmpty()) {
        step += QStringLiteral("#") + widget->objectName();
    }
    if (const QObject* parent = widget->parent()) {
        int rank = 0;
        for (const QObject* sibling : parent->children()) {
            if (sibling == widget) {
                break;
            }
            rank += sibling->metaObject() == widget->metaObject() ? 1 : 0;
        }
        step += QStringLiteral("[%1]").arg(rank);
    }
    return step;
}

// Where every shown widget under `root` stands, relative to it.
QList<QRect> shownGeometries(QWidget& root) {
    QList<QRect> geometries;
    forEachShown(root, [&](QWidget* widget) { geometries.append(rectIn(widget, &root)); });
    return geometries;
}

// Runs posted events until a pass moves no widget under `root`: a size change can post a layout
// request whose answer posts another (a text area fitted to its new width, then its column), so one
// pass of the event loop may leave a layout half applied. Gives up after many passes (an animation
// that moves a part), leaving the check to report what it sees then.
void settleGeometry(QWidget& root) {
    constexpr int mostPasses = 50;
    // A change reaches the widget that places a part through a few posted requests (a field's new
    // height, its card's layout, the card's owner), which a pass may not all run: only passes in a
    // row that move nothing count as rest.
    constexpr int quietPasses = 3;
    QList<QRect> before = shownGeometries(root);
    int quiet = 0;
    for (int pass = 0; pass < mostPasses && quiet < quietPasses; ++pass) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        QList<QRect> after = shownGeometries(root);
        quiet = after == before ? quiet + 1 : 0;
        before = std::move(after);
    }
}

// Whether an animation that ends runs under `root`: a height easing to its new value, a panel
// fading in. Endless ones (a glowing line, a breathing mark) never settle and do not count.
bool moving(const QWidget& root) {
    const QList<QAbstractAnimation*> animations = root.findChildren<QAbstractAnimation*>();
    return std::any_of(animations.cbegin(), animations.cend(), [](const QAbstractAnimation* animation) {
        return animation->state() == QAbstractAnimation::Running && animation->loopCount() >= 0;
    });
}

// Settles the geometry, then waits for what moves to come to rest (a text field growing to its new
// lines eases there) and settles again: the check judges the layout the owner is left with.
void settleLayout(QWidget& root) {
    // Longer than any transition of the design system.
    constexpr int mostMotionMs = 2000;
    settleGeometry(root);
    if (moving(root)) {
        (void)QTest::qWaitFor([&] { return !moving(root); }, mostMotionMs);
        settleGeometry(root);
    }
}

} // namespace

QStringList layoutFaults(QWidget& root) {
    QStringList faults;
    if (!root.isVisible()) {
        return {QStringLiteral("the root %1 is not shown").arg(describe(&root))};
    }
    checkOverlaps(&root, faults);
    forEachShown(root, [&](QWidget* widget) { checkWidget(widget, root, faults); });
    checkCutTexts(root, faults);
    return faults;
}

QStringList layoutRecord(QWidget& root) {
    // As laid out once the requests posted have all run, like the check.
    settleLayout(root);
    QStringList record;
    QHash<const QWidget*, QString> paths;
    paths.insert(&root, pathStep(&root));
    forEachShown(root, [&](QWidget* widget) {
        const QString path = paths.value(widget->parentWidget()) + QStringLiteral("/") + pathStep(widget);
        paths.insert(widget, path);
        const QRect geometry = rectIn(widget, &root);
        QString line = QStringLiteral("%1 %2,%3 %4")
                           .arg(path)
                           .arg(geometry.x())
                           .arg(geometry.y())
                           .arg(sizeText(geometry.size()));
        const QString text = shownText(widget);
        if (!text.isEmpty()) {
            line += QStringLiteral(" ") + quoted(text);
        }
        record.append(line);
    });
    return record;
}

::testing::AssertionResult soundLayout(QWidget& root) {
    settleLayout(root);
    const QStringList faults = layoutFaults(root);
    if (faults.isEmpty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << faults.size() << " layout faults in " << describe(&root).toStdString() << " ("
           << sizeText(root.size()).toStdString() << "):\n  "
           << faults.join(QStringLiteral("\n  ")).toStdString();
}

::testing::AssertionResult sameLayout(const QStringList& first, const QStringList& second) {
    QStringList differences;
    const qsizetype common = std::min(first.size(), second.size());
    for (qsizetype index = 0; index < common && differences.size() < 8; ++index) {
        if (first[index] != second[index]) {
            differences.append(QStringLiteral("- %1\n  + %2").arg(first[index], second[index]));
        }
    }
    if (differences.isEmpty() && first.size() == second.size()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "two builds differ (" << first.size() << " and " << second.size() << " widgets):\n  "
           << differences.join(QStringLiteral("\n  ")).toStdString();
}

QSize defaultWindowSize() {
    return MainWindow::mainDefaultSize;
}

QSize minimumWindowSize() {
    return MainWindow::minimumWindowSize;
}

QList<QSize> checkedWindowSizes() {
    return {defaultWindowSize(), minimumWindowSize()};
}

QSize detailColumnSize(QSize window) {
    // The menu bar as the window shows one: its menus' titles in the application's font.
    QMenuBar bar;
    bar.addMenu(QStringLiteral("Fichier"));
    const int menuHeight = bar.sizeHint().height();
    const int handle = QApplication::style()->pixelMetric(QStyle::PM_SplitterWidth);
    return QSize(window.width() - MainWindow::sidebarIdealWidth - handle, window.height() - menuHeight);
}

::testing::AssertionResult soundAtWindowSizes(QWidget& screen, const std::function<QSize(QSize)>& place,
                                              const std::function<void()>& settle,
                                              const std::function<void(bool open)>& showSidePanel) {
    QStringList failures;
    const ColorScheme shownScheme = DesignTokens::shared().colorScheme();
    const QList<bool> panelStates = showSidePanel ? QList<bool>{false, true} : QList<bool>{false};
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        DesignTokens::shared().setColorScheme(scheme);
        for (const QSize window : checkedWindowSizes()) {
            for (const bool panelOpen : panelStates) {
                if (showSidePanel) {
                    showSidePanel(panelOpen);
                    QApplication::processEvents();
                }
                screen.resize(place(window).expandedTo(screen.minimumSizeHint()));
                QApplication::sendPostedEvents();
                QApplication::processEvents();
                if (settle) {
                    settle();
                }
                const ::testing::AssertionResult sound = soundLayout(screen);
                if (!sound) {
                    failures.append(QStringLiteral("window %1, %2%3: %4")
                                        .arg(sizeText(window),
                                             scheme == ColorScheme::dark ? QStringLiteral("dark")
                                                                         : QStringLiteral("light"),
                                             !showSidePanel ? QString()
                                             : panelOpen    ? QStringLiteral(", side panel open")
                                                            : QStringLiteral(", side panel closed"),
                                             QString::fromStdString(sound.message())));
                }
            }
        }
    }
    DesignTokens::shared().setColorScheme(shownScheme);
    if (showSidePanel) {
        showSidePanel(false);
    }
    screen.resize(place(MainWindow::mainDefaultSize));
    QApplication::processEvents();
    if (failures.isEmpty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << failures.join(QStringLiteral("\n")).toStdString();
}

} // namespace parlane::test
