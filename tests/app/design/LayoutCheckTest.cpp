// The layout check that galleries and screen tests assert: each fault it names, on a small window
// that has exactly that fault, and the same window mended, which it passes.
#include "design/DesignTokens.h"
#include "design/TableColumns.h"
#include "design/ToastCenter.h"
#include "design/ToastOverlay.h"
#include "support/LayoutCheck.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace parlane::test {
namespace {

struct Case {
    const char* name;
    // Builds the window; `faulty` chooses between the fault and its mended form.
    std::function<void(QWidget& window, bool faulty)> build;
    // What the fault's line starts with.
    const char* fault;
};

QStringList faultsOf(const Case& c, bool faulty) {
    QWidget window;
    c.build(window, faulty);
    window.show();
    QApplication::processEvents();
    return layoutFaults(window);
}

// A column holding a fixed-height page of `rows` buttons, in a scroll area with `policy`.
void scrolledPage(QWidget& window, Qt::ScrollBarPolicy policy) {
    window.resize(200, 120);
    auto* column = new QVBoxLayout(&window);
    auto* scroll = new QScrollArea(&window);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(policy);
    auto* page = new QWidget;
    auto* rows = new QVBoxLayout(page);
    for (int index = 0; index < 8; ++index) {
        rows->addWidget(new QPushButton(QStringLiteral("Ligne %1").arg(index), page));
    }
    scroll->setWidget(page);
    column->addWidget(scroll);
}

const Case cases[] = {
    {"a child reaching out of its parent",
     [](QWidget& window, bool faulty) {
         window.resize(200, 100);
         auto* label = new QLabel(QStringLiteral("Texte"), &window);
         label->setGeometry(faulty ? 150 : 10, 10, 80, 20);
     },
     "cut: QLabel \"Texte\""},
    {"a page in a scroll area that cannot scroll",
     [](QWidget& window, bool faulty) {
         scrolledPage(window, faulty ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
     },
     "cut: QWidget"},
    {"a tab past the end of its bar",
     [](QWidget& window, bool faulty) {
         window.resize(faulty ? 160 : 600, 40);
         auto* bar = new QTabBar(&window);
         bar->setUsesScrollButtons(false);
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
         cover->setGeometry(faulty ? 0 : 150, 0, 140, 60);
     },
     "not clickable: QPushButton \"Envoyer\""},
    {"a label narrower than its text",
     [](QWidget& window, bool faulty) {
         window.resize(300, 60);
         auto* label = new QLabel(QStringLiteral("Recherche approfondie"), &window);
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
             table->horizontalHeader()->resizeSection(0, 90);
         }
         column->addWidget(table);
     },
     "column too narrow"},
};

TEST(LayoutCheck, NamesEachFaultAndPassesItsMend) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList faults = faultsOf(c, true);
        ASSERT_FALSE(faults.isEmpty());
        EXPECT_TRUE(faults.first().startsWith(QString::fromUtf8(c.fault))) << faults.join(u'\n').toStdString();
        EXPECT_EQ(faultsOf(c, false), QStringList());
    }
}

TEST(LayoutCheck, AToastMustNotCoverAControlOutsideAScrollingArea) {
    ManualClock clock;
    ToastCenter toasts(clock);
    QWidget window;
    window.resize(400, 300);
    auto* column = new QVBoxLayout(&window);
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
    toasts.show(QStringLiteral("Collé"));
    QApplication::processEvents();
    EXPECT_EQ(layoutFaults(window), QStringList());
}

TEST(LayoutCheck, RecordsTellTwoBuildsApart) {
    const auto build = [](QWidget& window, int width) {
        window.resize(300, 60);
        auto* row = new QHBoxLayout(&window);
        auto* label = new QLabel(QStringLiteral("Nom"));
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
    EXPECT_TRUE(sameLayout(layoutRecord(first), layoutRecord(same)));
    EXPECT_FALSE(sameLayout(layoutRecord(first), layoutRecord(other)));
}

} // namespace
} // namespace parlane::test
