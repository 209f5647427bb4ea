// The layout check that galleries and screen tests assert: each fault it names, on a small window
// that has exactly that fault, and the same window mended, which it passes.
#include "support/LayoutCheck.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/TableColumns.h"
#include "design/TextElision.h"
#include "design/ToastCenter.h"
#include "design/ToastOverlay.h"
#include "support/ManualClock.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace parlane::test {
namespace {

// Runs the layout check on small windows built for the purpose. Each entry of the case table pairs
// a builder with the start of the line expected from the check; faultsOf builds a window, shows
// it, lets Qt settle and collects the lines. The main test does this twice per entry, once with
// the fault and once mended, on a fresh window each time. Two further tests build their windows
// themselves, one for toasts covering a control and one for comparing the records of two layouts.
struct Case {
    const char* name;
    // Builds the window; `faulty` chooses between the fault and its mended form.
    std::function<void(QWidget& window, bool faulty)> build;
    // What the fault's line starts with.
    const char* fault;
};

// A self-drawn line of text, cut to its width as the application's own widgets cut theirs.
class DrawnLine final : public QWidget {
public:
    DrawnLine(QString text, TextCut cut, QWidget* parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_cut(cut) {
        // The class has no Q_OBJECT, so Qt's meta-object reports it as QWidget. The object name is
        // what identifies it in a report, and the cases below expect exactly "QWidget#drawn-line".
        setObjectName(QStringLiteral("drawn-line"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The text is cut while painting, to the width of that moment, so nothing is elided until
        // a paint event has run. m_cut goes along with the text because the two kinds are judged
        // differently: a cut amount is a fault, while cut prose passes as long as a word of it
        // shows.
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         elidedText(m_text, font(), width(), Qt::ElideRight, m_cut));
    }

private:
    QString m_text;
    TextCut m_cut;
};

// An item delegate that cuts its cell's text to the cell, as the lists' delegates do.
class CuttingDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // No kind of cut is passed here, so elidedText applies its default, and the count in the
        // delegate case is then expected to be reported as cut.
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter,
                          elidedText(index.data().toString(), option.font, option.rect.width()));
    }
    // As wide as the view leaves it, like a list's row.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Tying the row to the view is what makes a narrow window cut the text: the inherited hint
        // is measured from the text itself and would ask for a row wide enough to hold it.
        // option.widget is dereferenced unchecked, so the hint must be asked for by a view.
        return QSize(option.widget->width() - 10, 20);
    }
};

// Every call gets its own window on the stack, so no geometry or widget carries over from the
// faulty form to the mended one. The children go with the window on return; only the strings
// leave.
QStringList faultsOf(const Case& c, bool faulty) {
    QWidget window;
    c.build(window, faulty);
    window.show();
    // Showing the window activates its layouts and asks for a paint. Running the events before the
    // check means that it meets final geometry and text that has been drawn.
    QApplication::processEvents();
    return layoutFaults(window);
}

// A column holding a fixed-height page of `rows` buttons, in a scroll area with `policy`.
void scrolledPage(QWidget& window, Qt::ScrollBarPolicy policy) {
    window.resize(200, 120);
    auto* column = new QVBoxLayout(&window);
    auto* scroll = new QScrollArea(&window);
    // The page is stretched to the viewport, but not below the least size its layout asks for, so
    // its height still overflows.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(policy);
    auto* page = new QWidget;
    auto* rows = new QVBoxLayout(page);
    // Eight buttons stacked are taller than the 120 pixels of the window in both forms of the
    // case; the scroll bar policy alone decides whether the lower ones can be reached.
    for (int index = 0; index < 8; ++index) {
        rows->addWidget(new QPushButton(QStringLiteral("Ligne %1").arg(index), page));
    }
    // The scroll area takes ownership of the page, which was created without a parent. Qt wants
    // the page to have its layout before this call, so the rows are filled first.
    scroll->setWidget(page);
    column->addWidget(scroll);
}

// Expected lines are matched by their start only, so each stops before details that vary with
// fonts and geometry. The builders capture nothing and take all they need from the window and the
// flag, which keeps the entries independent of their order.
const Case cases[] = {
    {"a child reaching out of its parent",
     [](QWidget& window, bool faulty) {
         window.resize(200, 100);
         auto* label = new QLabel(QStringLiteral("Texte"), &window);
         // At x = 150 a width of 80 ends at 230, 30 pixels beyond the 200 of the window; at x = 10
         // it ends at 90.
         label->setGeometry(faulty ? 150 : 10, 10, 80, 20);
     },
     "cut: QLabel \"Texte\""},
    {"a page in a scroll area that cannot scroll",
     [](QWidget& window, bool faulty) {
         // With the bar always off there is no way to scroll to the rows below the edge; when it
         // may appear as needed, the same overflow is accepted.
         scrolledPage(window, faulty ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
     },
     "cut: QWidget"},
    {"a tab past the end of its bar",
     [](QWidget& window, bool faulty) {
         window.resize(faulty ? 160 : 600, 40);
         auto* bar = new QTabBar(&window);
         // Scroll buttons would let the user bring a hidden tab back, so they are turned off to
         // make it truly unreachable.
         bar->setUsesScrollButtons(false);
         // With no elision the tabs keep the width of their titles, so at 160 pixels the last ones
         // run past the end instead of shrinking.
         bar->setElideMode(Qt::ElideNone);
         for (const char* title : {"Général", "Conversation", "Fournisseurs", "Données"}) {
             bar->addTab(QString::fromUtf8(title));
         }
         bar->setGeometry(0, 0, window.width(), bar->sizeHint().height());
     },
     "tab out of view: tab"},
    {"a tab squeezed under its title",
     [](QWidget& window, bool faulty) {
         window.resize(faulty ? 300 : 600, 40);
         auto* bar = new QTabBar(&window);
         bar->setUsesScrollButtons(false);
         // Elision lets the tabs shrink below their titles, so at 300 pixels the same four stay
         // within the bar but lose text. This is what parts this case from the one before.
         bar->setElideMode(Qt::ElideRight);
         for (const char* title : {"Général", "Conversation", "Fournisseurs", "Données"}) {
             bar->addTab(QString::fromUtf8(title));
         }
         bar->setGeometry(0, 0, window.width(), bar->sizeHint().height());
     },
     "tab title squeezed: tab \"Général\""},
    {"a button under a floating widget",
     [](QWidget& window, bool faulty) {
         window.resize(300, 100);
         auto* button = new QPushButton(QStringLiteral("Envoyer"), &window);
         button->setGeometry(10, 10, 120, 30);
         auto* cover = new QWidget(&window);
         // Created after the button, the plain widget stacks above it. At x = 0 it covers 0 to 139
         // across and 0 to 59 down, which hides the whole button (10 to 129, 10 to 39); at x = 150
         // it starts beyond the button's right edge.
         cover->setGeometry(faulty ? 0 : 150, 0, 140, 60);
     },
     "not clickable: QPushButton \"Envoyer\""},
    {"a label narrower than its text",
     [](QWidget& window, bool faulty) {
         window.resize(300, 60);
         auto* label = new QLabel(QStringLiteral("Recherche approfondie"), &window);
         // The mended width is the label's own size hint, so the case holds whatever font the test
         // runs with. The button case below relies on the same thing.
         label->setGeometry(10, 10, faulty ? 40 : label->sizeHint().width(), label->sizeHint().height());
     },
     "text clipped: QLabel \"Recherche approfondie\""},
    {"a button narrower than its text",
     [](QWidget& window, bool faulty) {
         window.resize(300, 60);
         auto* button = new QPushButton(QStringLiteral("Lancer la recherche"), &window);
         button->setGeometry(10, 10, faulty ? 60 : button->sizeHint().width(), button->sizeHint().height());
     },
     "text clipped: QPushButton \"Lancer la recherche\""},
    {"a wrapping label beside an empty stretch",
     [](QWidget& window, bool faulty) {
         window.resize(1600, 120);
         auto* row = new QHBoxLayout(&window);
         // Longer than the width a wrapping QLabel asks for: it wraps unless its row gives it more.
         auto* label = new QLabel(
             QStringLiteral("Configuré · trois échecs récents de la clé auprès du fournisseur, le dernier "
                            "il y a quatre minutes ; un nouvel essai aura lieu dans cinq minutes environ."));
         label->setWordWrap(true);
         // With factor 0 beside a stretch of 1, the spare width goes to the empty item and the
         // label stays near its hint, wrapped. With factor 1 and no empty item, it receives the
         // whole row of a 1600 pixel window and fits on one line.
         row->addWidget(label, faulty ? 0 : 1);
         if (faulty) {
             row->addStretch(1);
         }
     },
     "needless wrap: QLabel"},
    {"siblings of one layout on top of each other",
     [](QWidget& window, bool faulty) {
         window.resize(300, 40);
         auto* grid = new QGridLayout(&window);
         // The label spans columns 0 and 1 of the row. A field placed in column 1 therefore shares
         // a cell with it, while column 2 is free; QGridLayout accepts both without complaint.
         grid->addWidget(new QLabel(QStringLiteral("Nom")), 0, 0, 1, 2);
         grid->addWidget(new QLineEdit, 0, faulty ? 1 : 2);
     },
     "overlap: QLabel \"Nom\" and QLineEdit"},
    {"a column under its least width",
     [](QWidget& window, bool faulty) {
         window.resize(300, 200);
         auto* column = new QVBoxLayout(&window);
         auto* table = new QTableView(&window);
         auto* model = new QStandardItemModel(3, 2, table);
         table->setModel(model);
         auto* columns = new TableColumns(table, {{180, 200, 0}, {60, 80, 100}});
         if (faulty) {
             // The least widths stay declared while nothing keeps the columns to them.
             delete columns;
             // 90 is half of 180, the smallest width other than zero given for this column above,
             // so the section ends up clearly below what was declared.
             table->horizontalHeader()->resizeSection(0, 90);
         }
         column->addWidget(table);
     },
     "column too narrow"},
    {"a label cutting a figure",
     [](QWidget& window, bool faulty) {
         window.resize(300, 40);
         auto* label = new ElidedLabel(QStringLiteral("Bifurcation · 12"), 1, &window);
         // The hint is measured from the text, so the mended width follows the font; the 2 extra
         // pixels keep the full text from sitting exactly on the limit.
         label->setGeometry(10, 10, faulty ? 60 : label->sizeHint().width() + 2, label->sizeHint().height());
     },
     "text cut: ElidedLabel \"Bifurcation · 12\" shows"},
    {"a self-drawn amount cut",
     [](QWidget& window, bool faulty) {
         window.resize(300, 40);
         auto* line =
             new DrawnLine(QStringLiteral("2.70 $ facturé · 0.002 $ estimé"), TextCut::information, &window);
         // At 120 pixels the expected start of the report ends inside a word, "2.70 $ factur", so
         // the check must quote what is really shown; where exactly the ellipsis falls is left
         // open.
         line->setGeometry(10, 10, faulty ? 120 : 280, 20);
     },
     "text cut: QWidget#drawn-line shows \"2.70 $ factur"},
    {"a delegate cutting a count",
     [](QWidget& window, bool faulty) {
         // The window is narrowed rather than the list: the list follows through the layout, and
         // the delegate's row follows the list, being 10 pixels narrower than it.
         window.resize(faulty ? 60 : 300, 120);
         auto* column = new QVBoxLayout(&window);
         auto* list = new QListView(&window);
         auto* model = new QStandardItemModel(list);
         model->appendRow(new QStandardItem(QStringLiteral("1100 requêtes")));
         list->setModel(model);
         list->setItemDelegate(new CuttingDelegate(list));
         column->addWidget(list);
     },
     "text cut: QListView shows"},
    {"prose cut down to nothing",
     [](QWidget& window, bool faulty) {
         window.resize(300, 40);
         auto* line = new DrawnLine(QStringLiteral("Plan de voyage à Québec"), TextCut::prose, &window);
         // Cut prose passes while a word of it shows.
         line->setGeometry(10, 10, faulty ? 16 : 90, 20);
     },
     "prose cut to nothing: QWidget#drawn-line"},
    {"words broken down to letters",
     [](QWidget& window, bool faulty) {
         window.resize(300, 200);
         auto* label = new ElidedLabel(QStringLiteral("Bifurcation · 3"), 8, &window);
         // A width of 12 holds hardly more than a letter, while a height of 160 leaves room for
         // many lines, so the words are broken up rather than hidden for lack of height.
         label->setGeometry(10, 10, faulty ? 12 : 200, 160);
     },
     "word broken: ElidedLabel \"Bifurcation · 3\""},
    {"a header narrower than its title",
     [](QWidget& window, bool faulty) {
         window.resize(400, 200);
         auto* column = new QVBoxLayout(&window);
         auto* table = new QTableView(&window);
         auto* model = new QStandardItemModel(2, 2, table);
         model->setHorizontalHeaderLabels({QStringLiteral("Capacités"), QStringLiteral("Contexte")});
         table->setModel(model);
         // Sections exist only once the model is set, so the resize has to follow setModel.
         table->horizontalHeader()->resizeSection(0, faulty ? 20 : 140);
         column->addWidget(table);
     },
     "header title cut: \"Capacités\""},
    {"a date edit narrower than its date",
     [](QWidget& window, bool faulty) {
         window.resize(300, 40);
         auto* edit = new QDateEdit(QDate(2025, 11, 18), &window);
         // The format is set before the size hint is read, because the hint depends on how the
         // date is written. A fixed date keeps the text the same on every run.
         edit->setDisplayFormat(QStringLiteral("d MMM yyyy"));
         edit->setGeometry(10, 5, faulty ? 70 : edit->sizeHint().width() + 20, edit->sizeHint().height());
     },
     "text clipped: QDateEdit"},
    {"a combo box narrower than its choice",
     [](QWidget& window, bool faulty) {
         window.resize(300, 40);
         auto* box = new QComboBox(&window);
         // The entry is added before the hint is read below; an empty box would ask for less width
         // than its choice needs.
         box->addItem(QStringLiteral("Claude Sonnet 4.5 · OpenRouter"));
         box->setGeometry(10, 5, faulty ? 90 : box->sizeHint().width(), box->sizeHint().height());
     },
     "text clipped: QComboBox"},
    {"a placeholder taller than its text area",
     [](QWidget& window, bool faulty) {
         window.resize(300, 110);
         auto* edit = new QPlainTextEdit(&window);
         edit->setPlaceholderText(
             QStringLiteral("Écris ton message — / pour les commandes, @ pour un modèle"));
         // Without a frame no pixels of the height are lost to a border, so 30 and 90 are very
         // nearly what the text itself gets.
         edit->setFrameShape(QFrame::NoFrame);
         // The placeholder wraps: one line's height leaves its end unseen.
         edit->setGeometry(10, 10, 200, faulty ? 30 : 90);
     },
     "placeholder cut: QPlainTextEdit"},
};

TEST(LayoutCheck, NamesEachFaultAndPassesItsMend) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList faults = faultsOf(c, true);
        // first() needs a list that is not empty, hence the assertion; if it fails, the whole test
        // stops and the later cases do not run.
        ASSERT_FALSE(faults.isEmpty());
        // One fault may bring others with it, so only the first line is compared. The mended form
        // is held to more: its list must be entirely empty.
        EXPECT_TRUE(faults.first().startsWith(QString::fromUtf8(c.fault)))
            << faults.join(u'\n').toStdString();
        EXPECT_EQ(faultsOf(c, false), QStringList());
    }
}

TEST(LayoutCheck, AToastMustNotCoverAControlOutsideAScrollingArea) {
    // The clock and the toast centre are declared before the window, so they are destroyed after
    // it and outlast the overlay that is built on both. The test never advances the clock by hand.
    ManualClock clock;
    ToastCenter toasts(clock);
    QWidget window;
    window.resize(400, 300);
    auto* column = new QVBoxLayout(&window);
    // The stretch pushes the field to the bottom of the window, where the toast is expected to
    // land on it.
    column->addStretch(1);
    auto* field = new QLineEdit(&window);
    column->addWidget(field);
    auto* overlay = new ToastOverlay(&window, toasts);
    window.show();
    toasts.show(QStringLiteral("Copié"));
    overlay->setPresence(1);
    QApplication::processEvents();
    const QStringList faults = layoutFaults(window);
    ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(faults.first().startsWith(QStringLiteral("toast \"Copié\" covers QLineEdit")));

    // Marked as one to keep clear of, the field keeps the toast above it.
    field->setProperty(ToastOverlay::clearanceProperty, true);
    // The property is set first, then a new toast is shown and the events run, so the check sees a
    // placement made with the clearance already in force.
    toasts.show(QStringLiteral("Collé"));
    QApplication::processEvents();
    EXPECT_EQ(layoutFaults(window), QStringList());
}

TEST(LayoutCheck, RecordsTellTwoBuildsApart) {
    const auto build = [](QWidget& window, int width) {
        window.resize(300, 60);
        auto* row = new QHBoxLayout(&window);
        auto* label = new QLabel(QStringLiteral("Nom"));
        // The window stays 300 wide and the stretch absorbs the difference, so 80 against 90
        // changes the label and the empty space after it, nothing else.
        label->setFixedWidth(width);
        row->addWidget(label);
        row->addStretch(1);
        window.show();
        QApplication::processEvents();
    };
    QWidget first;
    build(first, 80);
    QWidget same;
    build(same, 80);
    QWidget other;
    build(other, 90);
    // Both windows are alive at once and hold different widgets, so equal records must come from
    // the layout and cannot depend on object addresses.
    EXPECT_TRUE(sameLayout(layoutRecord(first), layoutRecord(same)));
    EXPECT_FALSE(sameLayout(layoutRecord(first), layoutRecord(other)));
}

} // namespace
} // namespace parlane::test
