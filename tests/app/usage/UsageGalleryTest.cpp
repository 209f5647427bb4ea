// Renders the usage screen in light and dark into the build tree's gallery folder, so a person can look
// at it: a full report, a period without requests, and the open limits editor. It fails when the
// screen cannot render, not on pixel differences.
#include "UsageScreenFixture.h"

#include "design/DesignTokens.h"
#include "usage/BudgetEditor.h"
#include "support/LayoutCheck.h"

#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

QString schemeName(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? u"dark"_s : u"light"_s;
}

class UsageGallery : public UsageScreenFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        UsageScreenFixture::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
    }
    void TearDown() override {
        UsageScreenFixture::TearDown();
        DesignTokens::shared().setColorScheme(ColorScheme::light);
    }

    // The whole scrolling page, as tall as its content.
    QImage page() {
        QWidget* content = screen->scrollArea()->widget();
        screen->resize(screen->width(), content->heightForWidth(content->width()) + 8);
        QApplication::processEvents();
        return content->grab().toImage();
    }
    void save(const QImage& image, const QString& name) {
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        const QString path =
            QStringLiteral(PARLANE_GALLERY_DIR "/%1-%2.png").arg(name, schemeName(GetParam()));
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
};

TEST_P(UsageGallery, FullReport) {
    area().serve({"full"});
    open(defaultDetailSize());
    EXPECT_TRUE(soundAtWindowSizes(*screen, detailColumnSize));
    save(page(), u"usage-report"_s);
}

TEST_P(UsageGallery, PeriodWithoutRequests) {
    area().serve({"zero"});
    open(defaultDetailSize());
    EXPECT_TRUE(soundAtWindowSizes(*screen, detailColumnSize));
    save(page(), u"usage-no-requests"_s);
}

TEST_P(UsageGallery, OpenBudgetEditor) {
    area().serve({"full"});
    open(defaultDetailSize());
    find<QPushButton>(u"usage-edit-budget"_s)->click();
    QApplication::processEvents();
    BudgetEditor* editor = screen->budgetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(soundLayout(*editor));
    // The popup is a window of its own, free to pass the window's edge: both are drawn where they
    // stand, on a canvas that holds the two.
    const QRect popup(screen->mapFromGlobal(editor->pos()), editor->size());
    const QRect canvas = screen->rect().united(popup);
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(DesignTokens::shared().color(ColorRole::bg));
    QPainter painter(&image);
    painter.drawImage(-canvas.topLeft(), screen->grab().toImage());
    painter.drawImage(popup.topLeft() - canvas.topLeft(), editor->grab().toImage());
    painter.end();
    save(image, u"usage-budget-editor"_s);
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, UsageGallery,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const ::testing::TestParamInfo<ColorScheme>& param) {
                             return schemeName(param.param).toStdString();
                         });

} // namespace
