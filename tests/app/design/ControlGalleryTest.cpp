// Qt's own controls as the application style draws them, one page per kind of control in light and
// dark: a plain control must look like the design system's own (the same outline, radius and fill as
// a form field or button), so that no screen shows a stock control beside a styled one.
#include "GalleryPage.h"

#include "support/LayoutCheck.h"

#include "design/AlertDialog.h"
#include "design/ControlPainter.h"
#include "design/DesignStyle.h"
#include "design/DesignTokens.h"
#include "design/FormControls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace parlane;
using parlane::test::renderPage;

namespace {

// Reads the scheme in force at the moment of the call, so an expected colour must be taken after
// the page's scheme has been set, as the checks below do, and not kept from one scheme to the
// next.
QColor token(ColorRole role) {
    return DesignTokens::shared().color(role);
}

// The largest channel difference between two colours.
int distance(const QColor& a, const QColor& b) {
    // Alpha is left out. For (16, 32, 48) against (16, 40, 60) the differences are 0, 8 and 12, so
    // the distance is 12.
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Takes a point in the widget's logical coordinates, while the picture is stored in device pixels:
// at a ratio of 2, the point (10, 5) reads the pixel (20, 10). The point has to lie inside the
// picture.
QColor pixel(const QImage& picture, QPoint point) {
    return picture.pixelColor(point * picture.devicePixelRatio());
}

// Gives the widget's rectangle in page coordinates, the ones `pixel` expects for a picture of that
// page. The widget must be a descendant of the page for mapTo to work.
QRect placeOn(QWidget& page, QWidget* widget) {
    return {widget->mapTo(&page, QPoint(0, 0)), widget->size()};
}

::testing::AssertionResult near(const QColor& seen, const QColor& expected, const char* what) {
    // Ten per channel absorbs the small shifts left by blending and antialiasing. Beyond that, the
    // failure message gives both colours as hex names, which is easier to act on than a bare
    // false.
    if (distance(seen, expected) <= 10) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << what << ": " << seen.name().toStdString() << " instead of " << expected.name().toStdString();
}

// A field's outline down its sides (in `borderStrong`, `accent` while a text field has the focus),
// its rounded corner showing the page behind, and its fill in `surface`.
void expectFieldLook(QWidget& page, const QImage& picture, QWidget* field, bool typedInto = true) {
    // Several fields go through the same checks, so the object name is what tells which one
    // failed; callers should set it.
    SCOPED_TRACE(field->objectName().toStdString());
    const QRect place = placeOn(page, field);
    // The sides are read at half height, where they are straight and clear of the rounded corners.
    const int middle = place.center().y();
    // The focus is read now, so the field must still have the state it had when the picture was
    // taken. Callers pass false for `typedInto` for controls that keep the plain outline even when
    // focused.
    const QColor outline =
        token(typedInto && field->hasFocus() ? ColorRole::accent : ColorRole::borderStrong);
    EXPECT_TRUE(near(pixel(picture, {place.left(), middle}), outline, "left edge"));
    // QRect::right() is the last column inside the rectangle, not the one after it: a field at 16
    // that is 100 wide has its right edge at 115.
    EXPECT_TRUE(near(pixel(picture, {place.right(), middle}), outline, "right edge"));
    // A square corner would show the outline's colour here instead of the page's background.
    EXPECT_TRUE(near(pixel(picture, place.topLeft()), token(ColorRole::bg), "corner"));
    // Three pixels in is past the outline and still ahead of the text.
    EXPECT_TRUE(near(pixel(picture, {place.left() + 3, middle}), token(ColorRole::surface), "fill"));
}

// The columns of `row` (page coordinates, between `from` and `to`) where a pixel differs from
// `fill`, grouped into runs of adjacent columns.
QList<std::pair<int, int>> inkRuns(const QImage& picture, int top, int bottom, int from, int to,
                                   const QColor& fill) {
    QList<std::pair<int, int>> runs;
    for (int x = from; x <= to; ++x) {
        bool ink = false;
        for (int y = top; y <= bottom && !ink; ++y) {
            // The threshold of 60 is far above the tolerance of `near`: faint antialiased fringes
            // do not count as ink and cannot join two shapes. One inked pixel is enough for the
            // column, so the scan down stops there.
            ink = distance(pixel(picture, {x, y}), fill) > 60;
        }
        if (!ink) {
            continue;
        }
        // A single blank column does not end a run: ink in columns 5 and 7 makes one run, while
        // ink in 5 and 8 makes two. Two different runs therefore have at least two blank columns
        // between them, and runs come out from left to right.
        if (!runs.isEmpty() && runs.back().second >= x - 2) {
            runs.back().second = x;
        } else {
            runs.append({x, x});
        }
    }
    return runs;
}

// Each test below runs once per colour scheme, as listed in the instantiation at the end of the
// file, and GetParam() gives the scheme of the current run.
class ControlGallery : public ::testing::TestWithParam<ColorScheme> {
protected:
    // The tokens are shared by the whole process, so a dark run would otherwise leave its scheme
    // to the tests that follow.
    void TearDown() override { DesignTokens::shared().setColorScheme(ColorScheme::light); }
};

// Only the first field is styled through FormControls; the other two rely on the application style
// alone, and all three must pass the same checks.
TEST_P(ControlGallery, TextFieldsOfEveryKindShareTheFieldsLook) {
    // The first callback builds the widgets and the second examines them, so what both need is
    // declared outside and captured by reference. The other tests built on renderPage work the
    // same way.
    QList<QWidget*> fields;
    renderPage(
        QStringLiteral("controls-text-fields"), GetParam(), QSize(420, 240),
        [&](QWidget* page) {
            auto* column = new QVBoxLayout(page);
            column->setContentsMargins(16, 16, 16, 16);
            column->setSpacing(12);
            auto* form = new QLineEdit(QStringLiteral("Thèse"));
            form->setObjectName(QStringLiteral("form-field"));
            FormControls::styleField(form);
            auto* plain = new QLineEdit;
            plain->setObjectName(QStringLiteral("plain-line-edit"));
            plain->setPlaceholderText(QStringLiteral("Rechercher"));
            auto* area = new QPlainTextEdit(QStringLiteral("Notes du projet"));
            area->setObjectName(QStringLiteral("text-area"));
            area->setFixedHeight(80);
            // The order counts: the height check at the end takes the plain line edit by its
            // index, 1.
            fields = {form, plain, area};
            // The text area holds the focus: its outline turns to the accent like a line edit's.
            area->setFocus();
            for (QWidget* field : fields) {
                column->addWidget(field);
            }
            column->addStretch();
        },
        [&](QWidget& page, const QImage& picture) {
            for (QWidget* field : fields) {
                expectFieldLook(page, picture, field);
            }
            // A plain line edit is as tall as the form's.
            EXPECT_EQ(fields[1]->height(), FormControls::fieldHeight);
        });
}

TEST_P(ControlGallery, ComboBoxesAreFieldsWithAChevron) {
    QComboBox* combo = nullptr;
    renderPage(
        QStringLiteral("controls-combo-boxes"), GetParam(), QSize(360, 120),
        [&](QWidget* page) {
            auto* row = new QHBoxLayout(page);
            row->setContentsMargins(16, 16, 16, 16);
            combo = new QComboBox;
            combo->setObjectName(QStringLiteral("combo"));
            combo->addItems(
                {QStringLiteral("Toutes"), QStringLiteral("Épinglées"), QStringLiteral("Archivées")});
            row->addWidget(combo);
            // The disabled box is there to be seen in the rendered page; no check below reads it.
            auto* disabled = new QComboBox;
            disabled->addItem(QStringLiteral("Par défaut"));
            disabled->setEnabled(false);
            row->addWidget(disabled);
            row->addStretch();
        },
        [&](QWidget& page, const QImage& picture) {
            // Focused without the keyboard (the window's first control): no accent outline.
            expectFieldLook(page, picture, combo, false);
            EXPECT_GE(combo->height(), DesignStyle::controlHeight);
            // The chevron is drawn in `text2` inside the arrow part, not Fusion's arrow.
            const QRect place = placeOn(page, combo);
            // Covers the last comboArrowWidth columns of the box, less 4 pixels at the right, top
            // and bottom to keep the outline out of the search. If that width were 24, a box
            // spanning columns 16 to 135 would be searched from 112 to 131.
            const QRect arrow(place.right() - DesignStyle::comboArrowWidth + 1, place.top() + 4,
                              DesignStyle::comboArrowWidth - 4, place.height() - 8);
            // Starts at the largest distance a channel can have, then keeps the closest match to
            // `text2` found anywhere in the arrow part, so the chevron's exact position is left
            // free.
            int best = 255;
            for (int y = arrow.top(); y <= arrow.bottom(); ++y) {
                for (int x = arrow.left(); x <= arrow.right(); ++x) {
                    best = std::min(best, distance(pixel(picture, {x, y}), token(ColorRole::text2)));
                }
            }
            // Looser than the 10 of `near`, because a thin antialiased stroke may have no pixel in
            // its full colour.
            EXPECT_LE(best, 40);
        });
}

TEST_P(ControlGallery, PushButtonsTakeTheirKindAndSpaceTheirContent) {
    QPushButton* plain = nullptr;
    QPushButton* form = nullptr;
    QPushButton* primary = nullptr;
    QPushButton* destructive = nullptr;
    QPushButton* withIcon = nullptr;
    QList<QPushButton*> menuButtons;
    QDialogButtonBox* dialogButtons = nullptr;
    renderPage(
        QStringLiteral("controls-push-buttons"), GetParam(), QSize(560, 200),
        [&](QWidget* page) {
            auto* column = new QVBoxLayout(page);
            column->setContentsMargins(16, 16, 16, 16);
            column->setSpacing(12);
            auto* kinds = new QHBoxLayout;
            // This button gets no styling of its own and the next one goes through FormControls;
            // the checks then demand the same outline and corner of both.
            plain = new QPushButton(QStringLiteral("Annuler"));
            plain->setObjectName(QStringLiteral("plain"));
            form = new QPushButton(QStringLiteral("Annuler"));
            form->setObjectName(QStringLiteral("form"));
            FormControls::styleSecondaryButton(form);
            primary = new QPushButton(QStringLiteral("Enregistrer"));
            // The property alone sets this button apart from the plain one, and likewise for the
            // destructive button: the fills checked below come from it.
            primary->setProperty(ControlPainter::buttonKindProperty, "primary");
            destructive = new QPushButton(QStringLiteral("Supprimer"));
            destructive->setProperty(ControlPainter::buttonKindProperty, "destructive");
            for (QPushButton* button : {plain, form, primary, destructive}) {
                kinds->addWidget(button);
            }
            kinds->addStretch();
            column->addLayout(kinds);

            auto* content = new QHBoxLayout;
            QPixmap square(16, 16);
            // A solid square gives the icon one unbroken run of ink, so the first gap inkRuns
            // reports is the one between the icon and its label.
            square.fill(Qt::magenta);
            withIcon = new QPushButton(QIcon(square), QStringLiteral("Copier"));
            content->addWidget(withIcon);
            // « Exporter » opens a menu, as a plain button and as a form button.
            for (bool styled : {false, true}) {
                auto* button = new QPushButton(QStringLiteral("Exporter"));
                button->setObjectName(styled ? QStringLiteral("form-menu") : QStringLiteral("plain-menu"));
                if (styled) {
                    FormControls::styleSecondaryButton(button, 30);
                }
                // QPushButton::setMenu does not take ownership, so the menu is made a child of its
                // button to be destroyed with it.
                auto* menu = new QMenu(button);
                menu->addAction(QStringLiteral("Markdown"));
                button->setMenu(menu);
                menuButtons.append(button);
                content->addWidget(button);
            }
            content->addStretch();
            column->addLayout(content);
            // Qt creates these buttons itself and no kind is set on them here, so their look comes
            // entirely from the application style.
            dialogButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            column->addWidget(dialogButtons);
            column->addStretch();
        },
        [&](QWidget& page, const QImage& picture) {
            for (QPushButton* button : {plain, form}) {
                SCOPED_TRACE(button->objectName().toStdString());
                const QRect place = placeOn(page, button);
                EXPECT_TRUE(near(pixel(picture, {place.left(), place.center().y()}),
                                 token(ColorRole::borderStrong), "outline"));
                EXPECT_TRUE(near(pixel(picture, place.topLeft()), token(ColorRole::bg), "corner"));
            }
            // Four pixels in at half height is past the outline and ahead of any icon or text, so
            // the pixel shows the bare fill. inkRuns is given the same colour as its background.
            const auto fillOf = [&](QPushButton* button) {
                const QRect place = placeOn(page, button);
                return pixel(picture, {place.left() + 4, place.center().y()});
            };
            EXPECT_TRUE(near(fillOf(primary), token(ColorRole::accent), "primary"));
            EXPECT_TRUE(near(fillOf(destructive), token(ColorRole::danger), "destructive"));

            // The icon and its label stand apart.
            {
                const QRect place = placeOn(page, withIcon);
                // Thirteen rows around the middle are enough to meet the icon and the letters.
                // Starting and ending two pixels inside the button keeps its outline from counting
                // as ink.
                const QList<std::pair<int, int>> runs =
                    inkRuns(picture, place.center().y() - 6, place.center().y() + 6, place.left() + 2,
                            place.right() - 2, fillOf(withIcon));
                // Fewer than two runs would mean that the icon and the label touch. The assertion
                // then leaves this callback before runs[1] is read out of range.
                ASSERT_GE(runs.size(), 2);
                // Counts the blank columns between the two: an icon ending at column 40 and a
                // label starting at 47 leave 6. One column less than the style's gap is accepted.
                EXPECT_GE(runs[1].first - runs[0].second - 1, DesignStyle::iconTextGap - 1);
            }
            // The menu chevron follows the label on its line, clear of the button's edge.
            for (QPushButton* button : std::as_const(menuButtons)) {
                SCOPED_TRACE(button->objectName().toStdString());
                const QRect place = placeOn(page, button);
                // Nearly the whole height is scanned this time, since the chevron's vertical place
                // is itself checked below and a narrow band could miss one drawn too high or too
                // low.
                const QList<std::pair<int, int>> runs =
                    inkRuns(picture, place.top() + 3, place.bottom() - 3, place.left() + 2, place.right() - 2,
                            fillOf(button));
                ASSERT_GE(runs.size(), 2);
                // Runs are ordered from left to right, so the last is the chevron and the one
                // before it is the end of the label.
                const auto chevron = runs.back();
                EXPECT_GE(place.right() - chevron.second, 6) << "jammed against the edge";
                EXPECT_GE(chevron.first - runs[runs.size() - 2].second - 1, 3) << "touching the label";
                // Both limits start at the opposite ends, so the first inked pixel sets them both.
                // The threshold is the one inkRuns used to find the chevron, so at least one pixel
                // is sure to qualify.
                int top = place.bottom();
                int bottom = place.top();
                for (int y = place.top() + 3; y <= place.bottom() - 3; ++y) {
                    for (int x = chevron.first; x <= chevron.second; ++x) {
                        if (distance(pixel(picture, {x, y}), fillOf(button)) > 60) {
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                        }
                    }
                }
                // Compares the middle of the inked rows with the button's middle: ink from row 20
                // to row 25 gives 22 in whole numbers, which may be at most 3 away from the
                // centre.
                EXPECT_LE(std::abs((top + bottom) / 2 - place.center().y()), 3) << "not on the label's line";
            }
            // Some styles and platforms put symbols on a dialog's standard buttons; none may
            // appear here.
            for (QAbstractButton* button : dialogButtons->buttons()) {
                EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
            }
            // A dialog's confirming button is its primary action, whoever made the dialog.
            EXPECT_TRUE(near(fillOf(dialogButtons->button(QDialogButtonBox::Ok)), token(ColorRole::accent),
                             "the dialog's confirming button"));
            // The counterpart of the check above: only the confirming button takes the accent,
            // while the cancelling one keeps the plain surface.
            EXPECT_TRUE(near(fillOf(dialogButtons->button(QDialogButtonBox::Cancel)),
                             token(ColorRole::surface), "the dialog's cancelling button"));
        });
}

namespace {

// The relative luminance of WCAG. Each sRGB channel is first made linear, then weighted by how
// bright it looks; the weights add up to 1, so black gives 0 and white gives 1. A grey of 0.5 per
// channel gives only about 0.21.
double galleryLuminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// The two colours are sorted first, so their order does not matter. The result runs from 1 for
// equal luminances to 21 for black on white (1.05 / 0.05), and the added 0.05 keeps the divisor
// above zero.
double galleryContrast(const QColor& a, const QColor& b) {
    const double lighter = std::max(galleryLuminance(a), galleryLuminance(b));
    const double darker = std::min(galleryLuminance(a), galleryLuminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// The strongest contrast between a pixel of `rect` and `behind`.
double strongestContrast(const QImage& picture, const QRect& rect, const QColor& behind) {
    // 1 is the lowest contrast there is, so an empty rectangle returns 1 and fails the 3:1
    // demanded below rather than passing unseen.
    double strongest = 1;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            strongest = std::max(strongest, galleryContrast(pixel(picture, {x, y}), behind));
        }
    }
    return strongest;
}

// Asks the button's own style where it puts the box or circle, so the checks follow the style if
// its metrics change. The answer is in the button's coordinates and is moved to the page's, which
// `pixel` needs. Any button that is not a radio button is treated as a check box.
QRect indicatorOn(QWidget& page, QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QStyle::SubElement element = qobject_cast<QRadioButton*>(button) != nullptr
                                           ? QStyle::SE_RadioButtonIndicator
                                           : QStyle::SE_CheckBoxIndicator;
    return button->style()
        ->subElementRect(element, &option, button)
        .translated(button->mapTo(&page, QPoint()));
}

} // namespace

TEST_P(ControlGallery, CheckMarksAndToolButtonsStandOutAndShareTheButtonsLook) {
    QList<QAbstractButton*> empty;
    QList<QAbstractButton*> ticked;
    QToolButton* tool = nullptr;
    renderPage(
        QStringLiteral("controls-check-marks"), GetParam(), QSize(420, 160),
        [&](QWidget* page) {
            auto* column = new QVBoxLayout(page);
            column->setContentsMargins(16, 16, 16, 16);
            column->setSpacing(10);
            auto* boxes = new QHBoxLayout;
            for (bool on : {false, true}) {
                auto* box = new QCheckBox(on ? QStringLiteral("Épinglée") : QStringLiteral("Favorite"));
                box->setChecked(on);
                auto* radio = new QRadioButton(on ? QStringLiteral("Standard") : QStringLiteral("Rapide"));
                // Radio buttons with the same parent exclude one another by default; without that
                // link, each keeps the state this loop gives it.
                radio->setAutoExclusive(false);
                radio->setChecked(on);
                // The two pointers have different types, and the braced list needs a single one;
                // hence the casts to their common base class.
                for (QAbstractButton* button :
                     {static_cast<QAbstractButton*>(box), static_cast<QAbstractButton*>(radio)}) {
                    boxes->addWidget(button);
                    (on ? ticked : empty).append(button);
                }
            }
            boxes->addStretch();
            column->addLayout(boxes);
            auto* tools = new QHBoxLayout;
            tool = new QToolButton;
            tool->setText(QStringLiteral("Téléverser…"));
            tool->setPopupMode(QToolButton::InstantPopup);
            // As with the push buttons, setMenu leaves ownership alone, so the menu is parented to
            // the tool button.
            tool->setMenu(new QMenu(tool));
            tools->addWidget(tool);
            tools->addStretch();
            column->addLayout(tools);
            column->addStretch();
        },
        [&](QWidget& page, const QImage& picture) {
            // An empty box is seen on the page in both appearances: 3:1 at least, as for any control.
            for (QAbstractButton* button : std::as_const(empty)) {
                SCOPED_TRACE(button->text().toStdString());
                // Takes the strongest pixel of the whole indicator, because an empty box is mostly
                // fill and only its outline has to stand out, wherever the style draws it.
                EXPECT_GE(strongestContrast(picture, indicatorOn(page, button), token(ColorRole::bg)), 3.0);
            }
            for (QAbstractButton* button : std::as_const(ticked)) {
                SCOPED_TRACE(button->text().toStdString());
                const QRect indicator = indicatorOn(page, button);
                // Two pixels below the top on the centre column lies inside the accent fill of a
                // square and of a circle alike, and above the mark drawn in the middle.
                EXPECT_TRUE(near(pixel(picture, {indicator.center().x(), indicator.top() + 2}),
                                 token(ColorRole::accent), "ticked"));
            }
            // A tool button is outlined and rounded like a push button, not a square stock bevel.
            const QRect place = placeOn(page, tool);
            EXPECT_TRUE(near(pixel(picture, {place.left(), place.center().y()}),
                             token(ColorRole::borderStrong), "tool button outline"));
            EXPECT_TRUE(near(pixel(picture, place.topLeft()), token(ColorRole::bg), "tool button corner"));
        });
}

TEST_P(ControlGallery, TabsArePillsOnTheWindow) {
    QTabWidget* tabs = nullptr;
    renderPage(
        QStringLiteral("controls-tabs"), GetParam(), QSize(480, 160),
        [&](QWidget* page) {
            auto* column = new QVBoxLayout(page);
            column->setContentsMargins(16, 16, 16, 16);
            tabs = new QTabWidget;
            // Document mode drops the frame around the pages, so the tabs stand directly on the
            // window's background.
            tabs->setDocumentMode(true);
            // The accented titles are UTF-8 bytes in plain literals, so they are decoded
            // explicitly on the next line.
            for (const char* title : {"Général", "Modèles", "Sécurité", "Données"}) {
                tabs->addTab(new QWidget, QString::fromUtf8(title));
            }
            // The second tab is selected rather than the first; the check below relies on this
            // index.
            tabs->setCurrentIndex(1);
            column->addWidget(tabs);
        },
        [&](QWidget& page, const QImage& picture) {
            QTabBar* bar = tabs->tabBar();
            EXPECT_GE(bar->height(), DesignStyle::controlHeight);
            for (int index = 0; index < bar->count(); ++index) {
                const QRect tab = bar->tabRect(index).translated(bar->mapTo(&page, QPoint(0, 0)));
                // Six pixels in at half height is inside the pill and ahead of the title. Only the
                // selected tab has a fill of its own; the others must show the page's background.
                const QColor seen = pixel(picture, {tab.left() + 6, tab.center().y()});
                EXPECT_TRUE(near(seen, token(index == 1 ? ColorRole::surface2 : ColorRole::bg), "tab fill"))
                    << index;
            }
        });
}

TEST_P(ControlGallery, MenusAreAFloatingSurfaceWithARoundedHighlight) {
    // A menu is a window of its own and is not built by renderPage, so this test applies the
    // tokens and picks the scheme itself, before the menu is created and shown.
    DesignTokens::shared().applyToApplication();
    DesignTokens::shared().setColorScheme(GetParam());
    QMenu menu;
    QAction* first = menu.addAction(QStringLiteral("Régénérer"));
    QAction* second = menu.addAction(QStringLiteral("Régénérer avec un autre modèle"));
    // The shortcut, the separator and the ticked entry below fill out the saved picture; the
    // colour checks read only the first two entries.
    second->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+R")));
    menu.addSeparator();
    QAction* checked = menu.addAction(QStringLiteral("Réponse courte"));
    checked->setCheckable(true);
    checked->setChecked(true);
    menu.popup(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // Highlights the entry without a mouse. It has to come before the grab, which captures the
    // menu as it is at that moment.
    menu.setActiveAction(first);
    const QImage picture = menu.grab().toImage();
    test::saveGalleryImage(QStringLiteral("controls-menu"), GetParam(), picture);
    const QRect highlighted = menu.actionGeometry(first);
    const QRect plain = menu.actionGeometry(second);
    EXPECT_TRUE(near(pixel(picture, {highlighted.left() + 6, highlighted.center().y()}),
                     token(ColorRole::accentSoft), "highlight"));
    EXPECT_TRUE(near(pixel(picture, {plain.left() + 6, plain.center().y()}), token(ColorRole::floatSolid),
                     "surface"));
    // The middle of the top row is away from the rounded corners, so it shows the outline itself.
    EXPECT_TRUE(near(pixel(picture, {menu.width() / 2, 0}), token(ColorRole::border), "outline"));
    EXPECT_GE(highlighted.height(), 28);
}

TEST_P(ControlGallery, ConfirmationsAreTheDesignDialog) {
    DesignTokens::shared().applyToApplication();
    DesignTokens::shared().setColorScheme(GetParam());
    QWidget window;
    window.resize(520, 320);
    window.show();
    // The title contains markup on purpose: a project may be named with such characters, and the
    // label must show them as typed, which the check for plain text below confirms.
    AlertDialog dialog(
        QStringLiteral("Supprimer le projet « <b>Thèse</b> » ?"),
        QStringLiteral("Les conversations restent, sans projet. Cette action est irréversible."), &window);
    QPushButton* remove = dialog.addButton(QStringLiteral("Supprimer"), QMessageBox::DestructiveRole);
    QPushButton* cancel = dialog.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    // Cancel is the default, so pressing Return does not trigger the deletion.
    dialog.setDefaultButton(cancel);
    // open() returns at once, where exec() would wait in its own event loop and the test could
    // never reach its checks.
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::processEvents();
    const QImage picture = dialog.grab().toImage();
    test::saveGalleryImage(QStringLiteral("controls-confirmation"), GetParam(), picture);
    EXPECT_TRUE(test::soundLayout(dialog));

    // No stock symbol, the title shown as typed, no stock icons on the buttons.
    EXPECT_EQ(dialog.icon(), QMessageBox::NoIcon);
    // QMessageBox gives its icon and title labels these object names internally. For the icon, a
    // label that is absent, hidden or without a picture is equally good.
    auto* iconLabel = dialog.findChild<QLabel*>(QStringLiteral("qt_msgbox_icon_label"));
    EXPECT_TRUE(iconLabel == nullptr || !iconLabel->isVisible() || iconLabel->pixmap().isNull());
    for (QAbstractButton* button : dialog.buttons()) {
        EXPECT_TRUE(button->icon().isNull());
    }
    auto* title = dialog.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    // Unlike the icon's label, this one must be found: its text format is read through the pointer
    // next.
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    // The destructive button in the danger colour, the cancel button outlined.
    const QRect removePlace(remove->mapTo(&dialog, QPoint(0, 0)), remove->size());
    const QRect cancelPlace(cancel->mapTo(&dialog, QPoint(0, 0)), cancel->size());
    // Four pixels in reads the fill of the destructive button, while the cancel button is read on
    // its very edge, where its outline runs.
    EXPECT_TRUE(near(pixel(picture, {removePlace.left() + 4, removePlace.center().y()}),
                     token(ColorRole::danger), "destructive"));
    EXPECT_TRUE(near(pixel(picture, {cancelPlace.left(), cancelPlace.center().y()}),
                     token(ColorRole::borderStrong), "cancel"));

    // Escape is the cancel button.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // The key must count as a press of the cancel button and not merely close the dialog, so that
    // code asking which button was clicked gets an answer.
    EXPECT_EQ(dialog.clickedButton(), cancel);
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, ControlGallery,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const ::testing::TestParamInfo<ColorScheme>& row) {
                             // Names each run after its scheme, where googletest would otherwise
                             // number them 0 and 1. Such a name may hold only letters, digits and
                             // underscores, and must differ between runs.
                             return test::schemeName(row.param).toStdString();
                         });

} // namespace
