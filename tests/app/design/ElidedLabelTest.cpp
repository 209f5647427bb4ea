// Plain text on at most N lines, wrapped and elided, its height following its width.
#include "design/ElidedLabel.h"
#include "design/DesignTokens.h"
#include "design/TextElision.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>

using namespace parlane;

// Checks how text is wrapped and cut by holding three things against each other: the lines a label
// reports for a width, the height it asks for at that width, and what the font's metrics measure.
// Expected heights are whole multiples of the font height rounded up to a pixel, so they don't
// rest on fixed pixel counts. One test puts the label in a real layout, and the last one goes
// below the label to `elidedText` and the observer that is told of its cuts.
TEST(ElidedLabel, WrapsOntoItsLinesAndElidesTheLast) {
    ElidedLabel label(
        QStringLiteral("Un texte assez long pour occuper plusieurs lignes dans une colonne étroite "
                       "du panneau latéral, et même davantage."),
        2);
    label.setFont(DesignTokens::uiFont(11.5));
    const int lineHeight = int(std::ceil(QFontMetricsF(label.font()).height()));

    const QStringList narrow = label.lines(160);
    ASSERT_EQ(narrow.size(), 2);
    EXPECT_TRUE(narrow.last().endsWith(u'…'));
    EXPECT_LE(QFontMetricsF(label.font()).horizontalAdvance(narrow.last()), 160);
    EXPECT_EQ(label.heightForWidth(160), 2 * lineHeight);
    label.resize(160, label.heightForWidth(160));
    EXPECT_TRUE(label.isElided());

    EXPECT_EQ(label.lines(2000).size(), 1);
    EXPECT_EQ(label.heightForWidth(2000), lineHeight);
    label.resize(2000, lineHeight);
    EXPECT_FALSE(label.isElided());

    label.setText(QString());
    EXPECT_EQ(label.heightForWidth(160), lineHeight) << "an empty label keeps its line";
}

TEST(ElidedLabel, LineBreaksAndElisionModes) {
    struct Row {
        const char* name;
        QString text;
        int maxLines;
        Qt::TextElideMode mode;
        int width;
        QStringList expected;
    };
    // At 400 px these short texts fit, so an ellipsis here comes only from the line limit:
    // "premier" has room to spare but still ends in "…" because "second" was dropped. CR LF counts
    // as one break; counting it twice would add an empty line between "un" and "deux".
    const QList<Row> rows = {
        {"break on one line",
         QStringLiteral("premier\nsecond"),
         1,
         Qt::ElideRight,
         400,
         {QStringLiteral("premier…")}},
        {"CR LF breaks once",
         QStringLiteral("un\r\ndeux"),
         3,
         Qt::ElideRight,
         400,
         {QStringLiteral("un"), QStringLiteral("deux")}},
        {"break after the last line",
         QStringLiteral("un\ndeux\ntrois"),
         2,
         Qt::ElideRight,
         400,
         {QStringLiteral("un"), QStringLiteral("deux…")}},
        {"markup stays text",
         QStringLiteral("<b>gras</b> & co"),
         1,
         Qt::ElideRight,
         400,
         {QStringLiteral("<b>gras</b> & co")}},
    };
    for (const Row& row : rows) {
        ElidedLabel label(row.text, row.maxLines);
        label.setElideMode(row.mode);
        EXPECT_EQ(label.lines(row.width), row.expected) << row.name;
    }

    ElidedLabel file(QStringLiteral("rapport-trimestriel-des-ventes-final-v3.pdf"));
    file.setElideMode(Qt::ElideMiddle);
    // value(0) gives an empty string if no line comes back, so the checks below fail instead of
    // crashing.
    const QString middle = file.lines(140).value(0);
    EXPECT_TRUE(middle.contains(u'…')) << middle.toStdString();
    EXPECT_TRUE(middle.startsWith(QStringLiteral("rap"))) << middle.toStdString();
    // Cutting in the middle keeps both ends, so the file's extension stays readable.
    EXPECT_TRUE(middle.endsWith(QStringLiteral(".pdf"))) << middle.toStdString();
}

TEST(ElidedLabel, TakesTheHeightItsWidthNeedsInALayout) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    // Three unbreakable words of 40 letters, so the number of lines depends only on how many words
    // fit side by side. The window takes ownership through its layout.
    auto* label = new ElidedLabel(QString(40, u'm') + u' ' + QString(40, u'm') + u' ' + QString(40, u'm'), 3);
    column->addWidget(label);
    // The stretch takes the spare height; without it the label could be given more than its lines
    // need.
    column->addStretch();
    window.resize(2000, 400);
    window.show();
    // Layout work is done through posted events, so they are processed before the height is read,
    // here and after the second resize.
    QApplication::processEvents();
    const int lineHeight = int(std::ceil(QFontMetricsF(label->font()).height()));
    EXPECT_EQ(label->height(), lineHeight);
    // Room for 45 letters holds one word of 40 but not two, which take 80 and a space, hence three
    // lines.
    window.resize(QFontMetricsF(label->font()).horizontalAdvance(QString(45, u'm')), 400);
    QApplication::processEvents();
    EXPECT_EQ(label->height(), 3 * lineHeight);
}

// The height is settled from the text's one-line width where it can be; it must agree with the lines
// drawn at every width, right around the width where the text stops fitting too.
TEST(ElidedLabel, HeightAgreesWithTheLinesDrawnAtEveryWidth) {
    // Trailing spaces, a forced break and a word with nowhere to break are the cases where a
    // height worked out from one measured width could differ from the real wrapping.
    const QStringList texts{QStringLiteral("Réponse 12 : une phrase assez longue pour deux lignes."),
                            QStringLiteral("Un titre court   "),
                            QStringLiteral("Première ligne\nseconde ligne"), QString(30, u'm')};
    for (const QString& text : texts) {
        for (const int maxLines : {2, 3}) {
            ElidedLabel label(text, maxLines);
            label.setFont(DesignTokens::uiFont(11));
            const QFontMetricsF metrics(label.font());
            const int lineHeight = int(std::ceil(metrics.height()));
            // Trimmed so that the widths tried below centre on the visible text, not on its
            // trailing spaces.
            const int oneLine = int(std::ceil(metrics.horizontalAdvance(text.trimmed())));
            // Thirteen widths, from six pixels too narrow to six to spare, cover the point where
            // rounding could make height and lines disagree.
            for (int width = std::max(1, oneLine - 6); width <= oneLine + 6; ++width) {
                EXPECT_EQ(label.heightForWidth(width), int(label.lines(width).size()) * lineHeight)
                    << text.toStdString() << " on " << maxLines << " lines at " << width;
            }
            for (const int width : {40, 2000}) {
                EXPECT_EQ(label.heightForWidth(width), int(label.lines(width).size()) * lineHeight)
                    << text.toStdString() << " on " << maxLines << " lines at " << width;
            }
            // The doubled text no longer fits at a width where the single one did, so a one-line
            // width kept from the old text would give too small a height.
            label.setText(text + text);
            EXPECT_EQ(label.heightForWidth(oneLine + 2), int(label.lines(oneLine + 2).size()) * lineHeight)
                << "a new text is measured again";
        }
    }
}

// A text cut again the same way (a list's row repainted) is told to the observer every time, and what
// is kept for one font and width never answers for another.
TEST(TextElision, EveryCutIsToldAndEachFontAndWidthCutsItsOwnWay) {
    const QString title = QStringLiteral("Itinéraire en Gaspésie pour la semaine de relâche en famille");
    QList<Elision> told;
    // The observer is shared beyond this test and the lambda refers to the local list, so the
    // previous one is kept and put back at the end.
    const auto previous = setElisionObserver([&told](const Elision& cut) { told.append(cut); });
    const QFont small = DesignTokens::uiFont(11);
    QFont large = small;
    large.setPointSizeF(small.pointSizeF() * 1.6);
    const QString first = elidedText(title, small, 120, Qt::ElideRight, TextCut::prose);
    const QString again = elidedText(title, small, 120, Qt::ElideRight, TextCut::prose);
    EXPECT_EQ(again, first);
    // The second, identical call must report its cut as well, even if its result was kept from the
    // first.
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told.last().shown, first);
    EXPECT_EQ(told.last().cut, TextCut::prose);
    // Each pair changes the font or the width from the first cut, and Qt's own elision gives the
    // expected text. A result kept under too narrow a key would return the 120 px cut here.
    for (const auto& [font, width] :
         {std::pair(large, 120.0), std::pair(small, 200.0), std::pair(small, 2000.0)}) {
        EXPECT_EQ(elidedText(title, font, width),
                  QFontMetricsF(font).elidedText(title, Qt::ElideRight, width))
            << font.pointSizeF() << " pt, " << width << " px";
    }
    EXPECT_EQ(elidedText(title, small, 120, Qt::ElideLeft),
              QFontMetricsF(small).elidedText(title, Qt::ElideLeft, 120));
    // Two equal cuts, the larger font, the 200 px width and the left elision make five; at 2000 px
    // the title fits and nothing is told.
    EXPECT_EQ(told.size(), 5) << "the text shown whole is no cut";
    setElisionObserver(previous);
}
