// The research screen's views on real widgets, fed values directly: the form's message and counter,
// the run view's header (status pill, cost chip, phase markers, note and error), its sources applied
// by number and its report, the source rows' pills and links, the run rows' texts and the actions
// offered in each state.
#include "LibraryFixture.h"
#include "ResearchTestValues.h"

#include "design/Banner.h"
#include "design/CardFrame.h"
#include "design/FigureLabel.h"
#include "design/IconButton.h"
#include "design/MetaChip.h"
#include "design/PlainText.h"
#include "design/StatusPill.h"
#include "design/TokenLabel.h"
#include "library/ResearchActions.h"
#include "library/ResearchForm.h"
#include "library/ResearchPhaseTrack.h"
#include "library/ResearchPlanView.h"
#include "library/ResearchRunRow.h"
#include "library/ResearchRunView.h"
#include "library/ResearchScreen.h"
#include "library/ResearchSourceList.h"
#include "library/ResearchSourceRow.h"
#include "rendering/MarkdownView.h"
#include "support/PaintedFrame.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

ResearchSource source(qint64 n, const QString& url, bool fetched = false, std::optional<qint64> evidence = {},
                      bool failed = false, const QString& title = {}) {
    return researchSource(n, url, fetched, evidence, failed, title);
}

// Records what would have been opened in the browser.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    UrlCatcher() {
        for (const char* scheme : {"http", "https", "mailto", "ftp"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        }
    }
    ~UrlCatcher() override {
        for (const char* scheme : {"http", "https", "mailto", "ftp"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Counts the paint events a widget receives.
class ResearchPaintTally : public QObject {
public:
    explicit ResearchPaintTally(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

class ResearchViewsTest : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        actions = new ResearchActions;
        view = &show(new ResearchRunView(environment->catalog(), actions), QSize(900, 900));
    }
    void apply(const ResearchRunView::Values& values) {
        view->setValues(values);
        QApplication::processEvents();
    }

    ResearchActions* actions = nullptr;
    ResearchRunView* view = nullptr;
};

} // namespace

TEST(ResearchForm, TheMessageFollowsTheTrimmedCountAndTheDepth) {
    struct Case {
        const char* name;
        QString question;
        QString depth;
        qsizetype count;
        QString message;
        bool danger;
    };
    const QString standard = u"≈ 5 requêtes · 7 pages · 2 à 4 min · coût facturé selon le modèle choisi"_s;
    const QString tooShort = u"La question doit compter au moins 5 caractères."_s;
    const QString tooLong = u"La question dépasse 5000 caractères."_s;
    const QList<Case> cases = {
        {"empty shows the estimate", u""_s, u"standard"_s, 0, standard, false},
        {"blanks count nothing", u"  \n\t \n"_s, u"standard"_s, 0, standard, false},
        {"four letters among blanks", u"  abcd \n"_s, u"standard"_s, 4, tooShort, false},
        {"one letter", u"a"_s, u"deep"_s, 1, tooShort, false},
        {"five letters", u"\nabcde  "_s, u"quick"_s, 5,
         u"≈ 3 requêtes · 4 pages · environ 1 min · coût facturé selon le modèle choisi"_s, false},
        {"a decomposed accent counts once", u"e\u0301te\u0301s!"_s, u"deep"_s, 5,
         u"≈ 8 requêtes · 12 pages · 5 à 10 min · coût facturé selon le modèle choisi"_s, false},
        {"exactly 5000", QString(5000, u'x'), u"standard"_s, 5000, standard, false},
        {"5001", u" "_s + QString(5001, u'x') + u" "_s, u"standard"_s, 5001, tooLong, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ResearchForm::trimmedCount(row.question), row.count);
        const ResearchForm::Message message = ResearchForm::message(row.count, row.depth);
        EXPECT_EQ(message.text, row.message);
        EXPECT_EQ(message.danger, row.danger);
    }
    EXPECT_EQ(ResearchForm::counterText(42), u"42 / 5000"_s);
}

TEST(ResearchForm, TypingUpdatesTheCounterAndLaunchesOnlyWhenAllowed) {
    ResearchForm form;
    form.resize(800, 300);
    form.show();
    QStringList edits;
    int starts = 0;
    QObject::connect(&form, &ResearchForm::questionEdited, [&](const QString& text) { edits.append(text); });
    QObject::connect(&form, &ResearchForm::startRequested, [&] { ++starts; });

    EXPECT_EQ(form.editor()->placeholderText(), u"Pose ta question de recherche…"_s);
    form.editor()->setPlainText(u"   "_s);
    EXPECT_EQ(edits, QStringList{u"   "_s});
    EXPECT_EQ(form.counter()->text(), u"0 / 5000"_s);
    form.editor()->setPlainText(QString(5001, u'q'));
    EXPECT_EQ(form.counter()->text(), u"5001 / 5000"_s);
    EXPECT_EQ(form.counter()->colorRole(), ColorRole::danger);
    EXPECT_EQ(form.messageLabel()->colorRole(), ColorRole::danger);
    form.editor()->setPlainText(u"Pourquoi le ciel est-il bleu ?"_s);
    EXPECT_EQ(form.counter()->colorRole(), ColorRole::text2);

    // A value pushed by the screen is not reported back as an edit.
    form.setQuestion(u"Autre question"_s);
    EXPECT_EQ(edits.size(), 3);
    // The editor grows with its text, within its bounds.
    EXPECT_EQ(form.editor()->height(), ResearchForm::editorMinimumHeight);
    form.editor()->setPlainText(QString(60, u'\n'));
    EXPECT_EQ(form.editor()->height(), ResearchForm::editorMaximumHeight);

    // Ctrl+Return launches only when allowed, and never becomes a line break.
    form.editor()->setPlainText(u"Une question"_s);
    form.setCanStart(false);
    QTest::keyClick(form.editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(starts, 0);
    form.setCanStart(true);
    QTest::keyClick(form.editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(form.editor()->toPlainText(), u"Une question"_s);
    form.setRunning(true);
    EXPECT_FALSE(form.controls()->isEnabled());
}

TEST(ResearchScreenValues, TheFollowedRunsStatusFollowsItsState) {
    struct Case {
        const char* name;
        std::optional<QString> finalStatus;
        int phases;
        bool running;
        bool lost;
        QString status;
    };
    const QList<Case> cases = {
        {"final status first", u"complete"_s, 2, true, true, u"complete"_s},
        {"planning", {}, 0, true, false, u"planning"_s},
        {"searching", {}, 1, true, false, u"searching"_s},
        {"reading", {}, 2, true, false, u"reading"_s},
        {"synthesizing", {}, 3, true, false, u"synthesizing"_s},
        {"done phases", {}, 4, true, false, u"synthesizing"_s},
        {"lost", {}, 2, false, true, u"interrupted"_s},
        {"no longer followed", {}, 2, false, false, u"?"_s},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ResearchLive live;
        live.finalStatus = row.finalStatus;
        live.completedPhases = row.phases;
        EXPECT_EQ(ResearchScreen::liveStatus(live, row.running, row.lost), row.status);
    }
}

TEST(ResearchScreenValues, StoredPhasesComeFromTheStatusOrTheSteps) {
    struct Case {
        const char* name;
        QString status;
        QStringList steps;
        int phases;
    };
    const QList<Case> cases = {
        {"complete whatever its steps", u"complete"_s, {}, 4},
        {"plan and discovery", u"error"_s, {u"plan"_s, u"discovery"_s}, 2},
        {"repeated steps count once", u"searching"_s, {u"plan"_s, u"plan"_s}, 1},
        {"synthesis is not counted", u"interrupted"_s, {u"plan"_s, u"extraction"_s, u"synthesis"_s}, 2},
        {"unknown steps", u"cancelled"_s, {u"other"_s}, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ResearchRun run;
        run.id = u"r1"_s;
        run.status = row.status;
        run.steps = row.steps;
        EXPECT_EQ(ResearchScreen::completedPhases(run), row.phases);
    }
}

TEST(ResearchScreenValues, NotesAndTheDeletionQuote) {
    ResearchRun run;
    run.id = u"r1"_s;
    run.status = u"searching"_s;
    EXPECT_EQ(ResearchScreen::storedValues(run).note,
              u"Marquée en cours, mais plus aucune exécution n'est active sur le serveur."_s);
    run.live = u"run_9"_s;
    EXPECT_EQ(ResearchScreen::storedValues(run).note, u"Cette recherche est en cours sur le serveur."_s);
    run.live.reset();
    run.status = u"complete"_s;
    EXPECT_EQ(ResearchScreen::storedValues(run).note, std::nullopt);
    EXPECT_EQ(ResearchScreen::storedValues(run).report, QString());

    ResearchLive live;
    live.resumed = true;
    EXPECT_EQ(ResearchScreen::followedValues(live, true, false).note,
              u"Reprise\u00A0: les phases déjà payées sont réutilisées."_s);
    EXPECT_EQ(ResearchScreen::followedValues(live, false, false).note, std::nullopt);

    // 120 user-perceived characters, an emoji sequence counting once.
    const QString family = u"👩‍👩‍👧"_s;
    const QString question = family + QString(119, u'a') + u"RESTE"_s;
    EXPECT_EQ(
        ResearchScreen::deletionMessage(question),
        u"«\u00A0"_s + family + QString(119, u'a') +
            u"\u00A0» — le rapport et ses sources seront supprimés du serveur. La conversation associée est "
            u"conservée."_s);
}

TEST(ResearchActions, EachStateOffersItsButtons) {
    using Kind = ResearchActions::State::Kind;
    struct Case {
        const char* name;
        ResearchActions::State state;
        QStringList shown;
    };
    const auto followed = [](bool running, bool stopping, bool hasId) {
        ResearchActions::State state;
        state.kind = Kind::followed;
        state.running = running;
        state.stopping = stopping;
        state.hasId = hasId;
        return state;
    };
    const auto stored = [](bool streaming, bool resumable, bool report, bool conversation) {
        ResearchActions::State state;
        state.kind = Kind::stored;
        state.streaming = streaming;
        state.resumable = resumable;
        state.hasReport = report;
        state.hasConversation = conversation;
        return state;
    };
    const QList<Case> cases = {
        {"following", followed(true, false, true), {u"research-cancel"_s, u"research-stop-following"_s}},
        {"stopping", followed(true, true, false), {u"research-cancel"_s, u"research-stop-following"_s}},
        {"no longer followed, id known", followed(false, false, true), {u"research-reload"_s}},
        {"no longer followed, no id", followed(false, false, false), {}},
        {"stored, streaming on the server (resumable status ignored)",
         stored(true, true, false, false),
         {u"research-follow"_s, u"research-cancel-stored"_s, u"research-export"_s, u"research-delete"_s}},
        {"stored, resumable, report and conversation",
         stored(false, true, true, true),
         {u"research-resume"_s, u"research-copy"_s, u"research-export"_s, u"research-open-conversation"_s,
          u"research-delete"_s}},
        {"stored, complete, no report",
         stored(false, false, false, false),
         {u"research-export"_s, u"research-delete"_s}},
    };
    ResearchActions actions;
    actions.show();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        actions.setState(row.state);
        EXPECT_EQ(actions.shownButtons(), row.shown);
    }
    actions.setState(followed(true, true, true));
    EXPECT_EQ(actions.button(u"research-cancel"_s)->text(), u"Annulation…"_s);
    EXPECT_FALSE(actions.button(u"research-cancel"_s)->isEnabled());
    actions.setState(stored(true, false, false, false));
    EXPECT_FALSE(actions.trashButton()->isEnabled());
    ResearchActions::State exporting = stored(false, false, false, false);
    exporting.exporting = true;
    actions.setState(exporting);
    EXPECT_FALSE(actions.button(u"research-export"_s)->isEnabled());
    EXPECT_TRUE(actions.trashButton()->isEnabled());
}

TEST(ResearchPhaseTrack, MarkersFollowTheCompletedPhases) {
    using State = ResearchPhaseTrack::PhaseState;
    struct Case {
        const char* name;
        int completed;
        bool active;
        QList<State> states;
    };
    const QList<Case> cases = {
        {"start of a followed run",
         0,
         true,
         {State::current, State::upcoming, State::upcoming, State::upcoming}},
        {"done", 4, true, {State::done, State::done, State::done, State::done}},
        {"not followed has no current phase",
         2,
         false,
         {State::done, State::done, State::upcoming, State::upcoming}},
        {"third phase running", 2, true, {State::done, State::done, State::current, State::upcoming}},
    };
    ResearchPhaseTrack track;
    track.show();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        track.setProgress(row.completed, row.active);
        for (int index = 0; index < 4; ++index) {
            EXPECT_EQ(track.phaseState(index), row.states[index]) << index;
        }
    }
    track.setProgress(1, true);
    EXPECT_EQ(track.phase(0)->accessibleName(), u"Plan\u00A0: terminé"_s);
    EXPECT_EQ(track.phase(1)->accessibleName(), u"Découverte\u00A0: en cours"_s);
    EXPECT_EQ(track.phase(3)->accessibleName(), u"Synthèse\u00A0: à venir"_s);
}

TEST(ResearchSourceRow, PillsLinksAndTooltips) {
    struct PillCase {
        const char* name;
        ResearchSource source;
        QString text;
        ColorRole color;
    };
    const QList<PillCase> pills = {
        {"failed wins over fetched", source(1, u"https://a.org"_s, true, 3, true), u"échec"_s,
         ColorRole::warn},
        {"neither fetched nor failed", source(1, u"https://a.org"_s), u"non lue"_s, ColorRole::text2},
        {"fetched without evidence", source(1, u"https://a.org"_s, true), u"lue"_s, ColorRole::text2},
        {"no evidence found", source(1, u"https://a.org"_s, true, 0), u"0 indice"_s, ColorRole::text2},
        {"one", source(1, u"https://a.org"_s, true, 1), u"1 indice"_s, ColorRole::ok},
        {"two", source(1, u"https://a.org"_s, true, 2), u"2 indices"_s, ColorRole::ok},
    };
    for (const PillCase& row : pills) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ResearchSourceRow::pillFor(row.source), (ResearchSourceRow::Pill{row.text, row.color}));
    }

    struct LinkCase {
        const char* name;
        QString url;
        bool link;
    };
    const QList<LinkCase> links = {
        {"https", u"https://exemple.org/a"_s, true},
        {"capital scheme", u"HTTPS://Exemple.org/a"_s, true},
        {"mail", u"mailto:moi@exemple.org"_s, false},
        {"ftp", u"ftp://exemple.org/fichier"_s, false},
        {"no host", u"https://"_s, false},
        {"no address at all", u"<b>pas une adresse</b>"_s, false},
    };
    for (const LinkCase& row : links) {
        SCOPED_TRACE(row.name);
        ResearchSourceRow widget(source(3, row.url, false, {}, false, u"Titre & <i>balises</i>"_s));
        widget.resize(500, 40);
        widget.show();
        EXPECT_EQ(widget.isLink(), row.link);
        EXPECT_EQ(widget.titleText(), u"Titre & <i>balises</i>"_s);
        EXPECT_EQ(widget.titleToolTip(), row.link ? row.url : ResearchSourceRow::refusedLinkToolTip());
        EXPECT_EQ(widget.focusPolicy(), row.link ? Qt::TabFocus : Qt::NoFocus);
        // Plain text: never rendered as markup, the address stays on its line.
        EXPECT_TRUE(widget.addressLabel()->isReadOnly());
        EXPECT_EQ(widget.addressLabel()->accessibleName(), row.url);
    }
    // Only a link's title opens it, on a click or Return.
    UrlCatcher catcher;
    for (const QString& url : {u"mailto:moi@exemple.org"_s, u"https://exemple.org/a"_s}) {
        ResearchSourceRow widget(source(3, url, false, {}, false, u"Titre"_s));
        widget.resize(500, ResearchSourceRow::rowHeight());
        widget.show();
        QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.titleRect().center());
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(widget.width() - 5, 3));
        QTest::keyClick(&widget, Qt::Key_Return);
    }
    EXPECT_EQ(catcher.opened,
              (QList<QUrl>{QUrl(u"https://exemple.org/a"_s), QUrl(u"https://exemple.org/a"_s)}));

    // An empty title shows the address.
    ResearchSourceRow untitled(source(4, u"https://exemple.org/x"_s));
    EXPECT_EQ(untitled.titleText(), u"https://exemple.org/x"_s);
}

TEST(ResearchRunRow, TextsOfARunRow) {
    ResearchRun run;
    run.id = u"r1"_s;
    run.status = u"complete"_s;
    run.sourceCount = 1;
    EXPECT_EQ(ResearchRunRow::sourcesText(run), u"1 sources"_s);
    run.sourceCount = 0;
    EXPECT_EQ(ResearchRunRow::sourcesText(run), std::nullopt);
    run.sourceCount.reset();
    EXPECT_EQ(ResearchRunRow::sourcesText(run), std::nullopt);
    for (const auto& [cost, text] :
         QList<std::pair<std::optional<double>, std::optional<QString>>>{{std::nullopt, std::nullopt},
                                                                         {0.0, std::nullopt},
                                                                         {-1.0, std::nullopt},
                                                                         {0.004, u"0.004 $"_s},
                                                                         {1.5, u"1.50 $"_s}}) {
        run.costUsd = cost;
        EXPECT_EQ(ResearchRunRow::costText(run), text);
        EXPECT_EQ(ResearchRunView::costText(cost), text);
    }
    EXPECT_EQ(ResearchRunRow::pillFor(run),
              (ResearchRunRow::Pill{u"terminé"_s, ColorRole::ok, std::nullopt}));
    run.live = u"run_1"_s;
    EXPECT_EQ(ResearchRunRow::pillFor(run),
              (ResearchRunRow::Pill{u"en cours"_s, ColorRole::accent, u"dot.radiowaves.left.and.right"_s}));
    const QDateTime now = QDateTime::fromString(u"2026-03-10T12:00:00Z"_s, Qt::ISODate);
    EXPECT_EQ(ResearchRunRow::ageText(run, now), std::nullopt);
    run.createdAt = now.addSecs(-180);
    EXPECT_EQ(ResearchRunRow::ageText(run, now), u"· 3 min"_s);
}

TEST_F(ResearchViewsTest, TheHeaderShowsStatusModelCostNoteAndError) {
    const QString modelId = environment->catalog().selectableModels().first().id;
    ResearchRunView::Values values;
    values.question = u"Quel est l'effet du froid sur les batteries ?"_s;
    values.modelId = modelId;
    values.status = u"?"_s;
    values.costUsd = 0.004;
    apply(values);
    EXPECT_EQ(view->statusPill(), nullptr);
    ASSERT_NE(view->modelBadge(), nullptr);
    EXPECT_TRUE(view->costChip()->isVisibleTo(view));
    EXPECT_EQ(view->costChip()->text(), u"0.004 $"_s);
    EXPECT_EQ(view->costChip()->toolTip(), PlainText::toolTip(u"Coût estimé localement"_s));
    EXPECT_FALSE(view->note()->isVisibleTo(view));
    EXPECT_EQ(view->errorBanner(), nullptr);

    values.status = u"inconnu"_s;
    values.costUsd = 0;
    values.note = u"Une note"_s;
    values.error = u"Quota dépassé"_s;
    apply(values);
    ASSERT_NE(view->statusPill(), nullptr);
    EXPECT_EQ(view->statusPill()->text(), u"inconnu"_s);
    EXPECT_FALSE(view->costChip()->isVisibleTo(view));
    EXPECT_TRUE(view->note()->isVisibleTo(view));
    ASSERT_NE(view->errorBanner(), nullptr);
    EXPECT_EQ(view->errorBanner()->kind(), Banner::Kind::error);

    values.status = u"cancelled"_s;
    apply(values);
    EXPECT_EQ(view->statusPill()->text(), u"annulé"_s);
    ASSERT_NE(view->errorBanner(), nullptr);
    EXPECT_EQ(view->errorBanner()->kind(), Banner::Kind::info);
    values.error = u""_s;
    apply(values);
    EXPECT_EQ(view->errorBanner(), nullptr);
}

TEST_F(ResearchViewsTest, SourcesApplyByNumberAndCountTheirReads) {
    ResearchRunView::Values values;
    values.question = u"Q"_s;
    values.active = true;
    apply(values);
    EXPECT_EQ(view->sourceList()->noticeText()->text(), u"Recherche de sources en cours…"_s);
    EXPECT_FALSE(view->sourceCount()->isVisibleTo(view));
    values.active = false;
    apply(values);
    EXPECT_EQ(view->sourceList()->noticeText()->text(), u"Aucune source."_s);

    values.sources = {source(1, u"https://a.org"_s, true), source(3, u"https://c.org"_s),
                      source(5, u"https://e.org"_s, true), source(7, u"https://g.org"_s, true),
                      source(9, u"https://i.org"_s)};
    apply(values);
    EXPECT_EQ(view->sourceCount()->text(), u"3 lues / 5"_s);
    ResearchSourceList* list = view->sourceList();
    ASSERT_EQ(list->rowCount(), 5);
    EXPECT_EQ(list->rowsMade(), 5);
    ResearchSourceRow* third = list->row(2);

    // One source updated, one new number between two others: the rest of the rows stay as they are.
    values.sources[2].evidenceCount = 2;
    values.sources.insert(2, source(4, u"https://d.org"_s));
    apply(values);
    ASSERT_EQ(list->rowCount(), 6);
    EXPECT_EQ(list->rowsMade(), 6);
    EXPECT_EQ(list->row(3), third);
    EXPECT_EQ(list->row(2)->source().n, 4);
    EXPECT_EQ(third->pill().text, u"2 indices"_s);
    EXPECT_EQ(view->sourceCount()->text(), u"3 lues / 6"_s);

    values.sources.removeAt(0);
    apply(values);
    ASSERT_EQ(list->rowCount(), 5);
    EXPECT_EQ(list->row(0)->source().n, 3);
    EXPECT_EQ(list->rowsMade(), 6);
}

// A source added while the page is on screen repaints its own row and the rows it moves, not the page:
// the rows above it are not painted again, and the page still shows what a full repaint draws.
TEST_F(ResearchViewsTest, ANewSourceRepaintsNoRowAboveIt) {
    QScrollArea window;
    window.setWidgetResizable(true);
    auto* page = new ResearchRunView(environment->catalog(), new ResearchActions);
    window.setWidget(page);
    window.resize(900, 700);
    ResearchRunView::Values values;
    values.question = u"Quel est l'effet du froid sur les batteries ?"_s;
    for (int n = 1; n <= 31; n += 2) {
        values.sources.append(source(n, u"https://exemple.org/article/%1"_s.arg(n), n % 3 == 0));
    }
    window.show();
    page->setValues(values);
    test::shownFrame(window);
    ResearchSourceList* list = page->sourceList();
    ASSERT_TRUE(list->row(0)->visibleRegion().boundingRect().height() > 0) << "the first row is on screen";
    ResearchPaintTally first(list->row(0));
    ResearchPaintTally third(list->row(2));

    // (A full repaint paints every row: the tallies are read before it.)
    values.sources.append(source(33, u"https://exemple.org/article/33"_s));
    page->setValues(values);
    const QImage appended = test::shownFrame(window);
    EXPECT_EQ(first.paints, 0);
    EXPECT_EQ(appended, test::repaintedFrame(window));

    // Number 6 lands after 5, the third row: the rows from there down move, the ones above do not.
    first.paints = 0;
    values.sources.insert(3, source(6, u"https://exemple.org/article/6"_s, true, 2));
    page->setValues(values);
    const QImage inserted = test::shownFrame(window);
    EXPECT_EQ(first.paints, 0);
    EXPECT_EQ(third.paints, 1) << "once, by the full repaint above";
    EXPECT_EQ(inserted, test::repaintedFrame(window));
    EXPECT_EQ(list->row(3)->source().n, 6);
}

TEST_F(ResearchViewsTest, PlanAndReportCards) {
    ResearchRunView::Values values;
    values.question = u"Q"_s;
    values.active = true;
    values.completedPhases = 2;
    apply(values);
    EXPECT_FALSE(view->planCard()->isVisibleTo(view));
    EXPECT_EQ(view->reportProgressText()->text(), u"Collecte des preuves…"_s);
    values.completedPhases = 3;
    apply(values);
    EXPECT_EQ(view->reportProgressText()->text(), u"Rédaction de la synthèse…"_s);

    values.plan = ResearchPlan{{}, {u"batteries froid"_s}, {}};
    apply(values);
    EXPECT_TRUE(view->planCard()->isVisibleTo(view));
    EXPECT_EQ(view->planView()->listTitles(), QStringList{u"Requêtes web"_s});

    // The report grows in place: each new text rebuilds only its last chunk.
    QString report = u"# Rapport\n\nPremier paragraphe [1].\n\n"_s;
    values.report = report;
    apply(values);
    EXPECT_TRUE(view->reportView()->isVisibleTo(view));
    EXPECT_TRUE(view->reportNote()->isVisibleTo(view));
    EXPECT_FALSE(view->reportProgress()->isVisibleTo(view));
    const int firstBuilds = view->reportView()->chunkBuilds();
    ChunkView* heading = view->reportView()->chunkView(0);
    for (int delta = 0; delta < 20; ++delta) {
        report += u"mot "_s;
        values.report = report;
        apply(values);
    }
    EXPECT_GE(view->reportView()->chunkCount(), 2);
    EXPECT_EQ(view->reportView()->chunkView(0), heading);
    EXPECT_LE(view->reportView()->chunkBuilds() - firstBuilds, 20);
    EXPECT_EQ(view->reportView()->fontSize(), ResearchRunView::reportFontSize);

    values.report.clear();
    values.active = false;
    apply(values);
    EXPECT_FALSE(view->reportProgress()->isVisibleTo(view));
}

#include "ResearchViewsTest.moc"
