// The comparison tray: its hint and buttons by the number of chosen models, chips in the order chosen
// (an id the catalogue lost named from the id), removing one model or all, the spoken labels, and the
// actions going under the chips on a line too narrow.
#include "catalog/CompareTray.h"
#include "app/picker/PickerFixture.h"
#include "catalog/ExplorerModel.h"
#include "design/IconButton.h"
#include "design/ModelChip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

class CompareTrayTest : public PickerFixture {
protected:
    void SetUp() override {
        AIModel claude = pickerModel({u"claude-sonnet-4"_s});
        claude.displayName = u"Claude Sonnet 4 (2025-05-14)"_s;
        applyModels({claude, pickerModel({u"gpt-5"_s}), pickerModel({u"o3"_s}), pickerModel({u"o4-mini"_s})});
        tray = std::make_unique<CompareTray>(
            explorer, store, [this] { ++opened; }, [this] { ++arenas; });
        tray->show();
    }
    QStringList chipNames() const {
        QStringList names;
        for (QWidget* chip : tray->chips()) {
            names.append(chip->findChild<ModelChip*>()->identity().name);
        }
        return names;
    }

    ExplorerModel explorer;
    std::unique_ptr<CompareTray> tray;
    int opened = 0;
    int arenas = 0;
};

} // namespace

TEST_F(CompareTrayTest, NeedsTwoModelsAndKeepsTheirOrder) {
    explorer.setCompare({u"o3"_s});
    EXPECT_EQ(chipNames(), QStringList{u"o3"_s});
    EXPECT_TRUE(tray->hint()->isVisibleTo(tray.get()));
    EXPECT_EQ(tray->hint()->text(), u"Choisis au moins 2 modèles"_s);
    EXPECT_FALSE(tray->tableButton()->isEnabled());
    EXPECT_FALSE(tray->arenaButton()->isEnabled());

    for (const QString& id : {u"claude-sonnet-4"_s, u"gpt-5"_s, u"o4-mini"_s}) {
        explorer.toggleCompare(id);
        EXPECT_FALSE(tray->hint()->isVisibleTo(tray.get()));
        EXPECT_TRUE(tray->tableButton()->isEnabled());
        EXPECT_TRUE(tray->arenaButton()->isEnabled());
    }
    // Chips show the short name; their remove buttons speak the full one.
    EXPECT_EQ(chipNames(), (QStringList{u"o3"_s, u"Sonnet 4"_s, u"gpt-5"_s, u"o4-mini"_s}));
    EXPECT_EQ(tray->removeButtons()[1]->accessibleName(),
              u"Retirer Claude Sonnet 4 (2025-05-14) de la comparaison"_s);
    tray->tableButton()->click();
    tray->arenaButton()->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(arenas, 1);
}

TEST_F(CompareTrayTest, RemovesOneModelOrAll) {
    explorer.setCompare({u"o3"_s, u"gone:model"_s, u"gpt-5"_s});
    // A model the catalogue no longer holds is named from its id, and can be removed.
    EXPECT_EQ(chipNames(), (QStringList{u"o3"_s, u"gone:model"_s, u"gpt-5"_s}));
    tray->removeButtons()[1]->click();
    EXPECT_EQ(explorer.compare(), (QStringList{u"o3"_s, u"gpt-5"_s}));
    EXPECT_EQ(tray->chips().size(), 2);
    tray->clearButton()->click();
    EXPECT_TRUE(explorer.compare().isEmpty());
    EXPECT_TRUE(tray->chips().isEmpty());
    EXPECT_EQ(tray->clearButton()->label(), u"Vider la comparaison"_s);
}

// A line too narrow for the tray puts the actions under the chips, every control inside the tray and
// the chips wrapping as they need; with room again they come back beside the chips.
TEST_F(CompareTrayTest, PutsItsActionsUnderTheChipsWhenTheLineIsTooNarrow) {
    explorer.setCompare({u"claude-sonnet-4"_s, u"gpt-5"_s, u"o3"_s, u"o4-mini"_s});
    const auto placed = [this](QWidget* widget) {
        return QRect(widget->mapTo(tray.get(), QPoint(0, 0)), widget->size());
    };
    const auto lowestChip = [&] {
        int bottom = 0;
        for (QWidget* chip : tray->chips()) {
            bottom = std::max(bottom, placed(chip).bottom());
        }
        return bottom;
    };
    const auto layOut = [this](QSize size) {
        tray->resize(size);
        tray->layout()->activate();
        QApplication::processEvents();
    };

    const QSize line = tray->fitTo(4000);
    EXPECT_FALSE(tray->isStacked());
    EXPECT_EQ(line, tray->sizeHint());
    layOut(line);
    // One line: the actions beside the last chip, level with it.
    EXPECT_GT(placed(tray->tableButton()).left(), placed(tray->chips().last()).right());
    EXPECT_LT(placed(tray->tableButton()).top(), lowestChip());

    for (const int available : {line.width() - 1, 420, 300}) {
        SCOPED_TRACE(available);
        const QSize stacked = tray->fitTo(available);
        EXPECT_TRUE(tray->isStacked());
        EXPECT_EQ(stacked.width(), available);
        EXPECT_GT(stacked.height(), line.height());
        layOut(stacked);
        for (QWidget* control :
             {static_cast<QWidget*>(tray->tableButton()), static_cast<QWidget*>(tray->arenaButton()),
              static_cast<QWidget*>(tray->clearButton())}) {
            EXPECT_GT(placed(control).top(), lowestChip()) << control->objectName().toStdString();
            EXPECT_TRUE(tray->rect().contains(placed(control))) << control->objectName().toStdString();
        }
        for (QWidget* chip : tray->chips()) {
            EXPECT_TRUE(tray->rect().contains(placed(chip)));
        }
    }

    EXPECT_EQ(tray->fitTo(4000), line);
    EXPECT_FALSE(tray->isStacked());
}
