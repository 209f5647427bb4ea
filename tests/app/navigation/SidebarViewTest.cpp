// The sidebar on real widgets against the devserver: the list and its selection, rows updated one by
// one, the streaming dot, the search results and opening them, and the footer.
#include "SidebarFixture.h"

#include "Fault.h"
#include "design/DesignTokens.h"
#include "design/IconButton.h"
#include "navigation/SearchModel.h"
#include "navigation/SidebarDelegate.h"
#include "navigation/SidebarFooter.h"
#include "navigation/SidebarRowText.h"
#include "navigation/SidebarSearchBar.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QHeaderView>
#include <QHoverEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>

using namespace parlane;
using namespace parlane::test;
using devserver::Fault;
using Kind = SidebarRow::Kind;

namespace {

// Runs the whole sidebar as a user meets it, with mouse and key events on real widgets, against a
// test server and an environment built by the shared fixture. Input goes through the widgets to
// the window model or the environment's stores, and the tests read the outcome there or in the
// rows. Effects that depend on a reply are waited for, while those that must be immediate are
// checked on the next line. The search, the footer and the filter are exercised through the same
// sidebar, and one test compares the list's drawing with that of a plain tree view.
TEST_F(SidebarFixture, ShowsTheWorkspaceThenTheConversationsByDate) {
    showLoaded();
    const QList<SidebarRow>& list = rows().rows();
    // Guards the fixed positions read below, up to row 13.
    ASSERT_GT(list.size(), 14);
    EXPECT_EQ(list.at(0).kind, Kind::header);
    EXPECT_EQ(list.at(0).text, QStringLiteral("Espace de travail"));
    // Row 0 is the workspace's header, so the section at position p is in row p + 1. The next
    // header at row 12 means eleven sections; adding one shifts rows 12 and 13 here.
    for (qsizetype position = 0; position < allLibrarySections().size(); ++position) {
        EXPECT_EQ(list.at(1 + position).selectionValue(),
                  QStringLiteral("lib:") + rawValue(allLibrarySections().at(position)));
    }
    EXPECT_EQ(list.at(12).text, QStringLiteral("Épinglées"));
    EXPECT_EQ(list.at(13).selectionValue(), QStringLiteral("conv_alpha"));
    // All the headers together, in order, show that each date group appears once and that no other
    // group slips in between.
    QStringList headers;
    for (const SidebarRow& row : list) {
        if (row.kind == Kind::header) {
            headers.append(row.text);
        }
    }
    EXPECT_EQ(headers, QStringList({QStringLiteral("Espace de travail"), QStringLiteral("Épinglées"),
                                    QStringLiteral("Aujourd'hui"), QStringLiteral("7 derniers jours"),
                                    QStringLiteral("30 derniers jours"), QStringLiteral("Plus anciennes")}));

    // Folding the workspace takes its rows away, and back.
    QTest::mouseClick(sidebar->list()->viewport(), Qt::LeftButton, {},
                      sidebar->list()->visualRect(rows().index(0)).center());
    // With the workspace folded, its header is followed directly by the next group's header;
    // unfolded, a library row is back in that place.
    EXPECT_EQ(rows().rowAt(1).kind, Kind::header);
    QTest::mouseClick(sidebar->list()->viewport(), Qt::LeftButton, {},
                      sidebar->list()->visualRect(rows().index(0)).center());
    EXPECT_EQ(rows().rowAt(1).kind, Kind::library);
}

TEST_F(SidebarFixture, SelectingRowsMovesTheWindowAndTheWindowSelectsItsRow) {
    showLoaded();
    QTreeView* list = sidebar->list();
    // Row 5 is the fifth library section, since the workspace's header takes row 0.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows().index(5)).center());
    EXPECT_EQ(window->destination(), Destination::library(LibrarySection::memory));
    const int beta = rowOf(QStringLiteral("conv_beta"));
    ASSERT_GE(beta, 0);
    // The click is aimed at the row's rectangle in the viewport. A row scrolled out of sight would
    // have its centre outside, and the click would miss it.
    list->scrollTo(rows().index(beta));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows().index(beta)).center());
    EXPECT_EQ(window->destination(), Destination::chat(QStringLiteral("conv_beta")));

    // A new conversation selects nothing; a destination set elsewhere selects its row.
    window->newConversation();
    // A new conversation has no row yet, so the earlier selection has to be cleared instead of
    // staying on the conversation just left.
    EXPECT_TRUE(list->selectionModel()->selectedIndexes().isEmpty());
    window->setDestination(Destination::chat(QStringLiteral("conv_alpha")));
    ASSERT_EQ(list->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(list->selectionModel()->selectedIndexes().first().row(), rowOf(QStringLiteral("conv_alpha")));
}

// The selected row is the destination: a typed letter must not pick a row by its title ("u" once
// opened "Utilisation"), while the arrow keys still walk the rows.
TEST_F(SidebarFixture, ATypedLetterOpensNothingAndTheArrowsStillMove) {
    showLoaded();
    QTreeView* list = sidebar->list();
    window->setDestination(Destination::library(LibrarySection::memory));
    list->setFocus();
    // Both cases of one letter are tried, because a tree view's built-in keyboard search ignores
    // case. The destination is checked after each key, so a failure names the letter.
    for (const char letter : {'u', 'U', 'p', 'c'}) {
        QTest::keyClick(list, letter);
        EXPECT_EQ(window->destination(), Destination::library(LibrarySection::memory)) << letter;
    }
    const int memory = rows().rowOfSelection(QStringLiteral("lib:memory"));
    // The next row's value is read from the model, so the test does not depend on which section
    // follows. A row without a selection value, such as a header, would stop the test here.
    const QVariant next = rows().index(memory + 1).data(SidebarListModel::SelectionRole);
    ASSERT_TRUE(next.isValid());
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(SidebarView::selectionFor(window->destination()), next.toString());
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(window->destination(), Destination::library(LibrarySection::memory));
}

TEST_F(SidebarFixture, AnEmptyListSaysWhyInEachState) {
    // The first argument tells whether a load is running, the second whether the filter lets
    // everything through. Loading comes first: an empty list is not called empty while an answer
    // is still due.
    EXPECT_EQ(SidebarListModel::emptyListText(true, true), QStringLiteral("Chargement…"));
    EXPECT_EQ(SidebarListModel::emptyListText(false, true),
              QStringLiteral("Aucune conversation pour l'instant."));
    EXPECT_EQ(SidebarListModel::emptyListText(false, false),
              QStringLiteral("Aucune conversation dans ce filtre."));
    // Nothing listed yet: the workspace, then one text.
    ASSERT_TRUE(environment->conversations().items().isEmpty());
    // The list is looked at before showLoaded(), so no load is running and the text is the one for
    // an empty list, not the loading one.
    EXPECT_EQ(kinds().last(), Kind::listState);
    EXPECT_EQ(rows().rows().last().text, QStringLiteral("Aucune conversation pour l'instant."));
}

TEST_F(SidebarFixture, AnUpsertMovesOneRowAndNeverResets) {
    showLoaded();
    QSignalSpy resets(&rows(), &QAbstractItemModel::modelReset);
    QSignalSpy moves(&rows(), &QAbstractItemModel::rowsMoved);
    QSignalSpy changes(&rows(), &QAbstractItemModel::dataChanged);
    // Taken from far down the list so that a message dated now has to carry it over other rows,
    // which forces a real move.
    const QString older = environment->conversations().items().at(40).id;
    Conversation changed = listed(older);
    changed.lastMessageAt = QDateTime::currentDateTimeUtc();
    environment->conversations().upsert(changed);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(moves.count(), 1);
    // Now first of today, right under its header.
    const int row = rowOf(older);
    // The row above is the group's header, which proves that the conversation is the first of its
    // group.
    EXPECT_EQ(rows().rowAt(row - 1).text, QStringLiteral("Aujourd'hui"));

    changed.title = QStringLiteral("Titre neuf");
    // The move may have repainted its row, so the spy is emptied to count only what the new title
    // causes.
    changes.clear();
    // The date is unchanged, so the order stays the same, and one repaint of that single row is
    // all that is needed.
    environment->conversations().upsert(changed);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().at(0).value<QModelIndex>().row(), row);
    EXPECT_EQ(changes.first().at(1).value<QModelIndex>().row(), row);
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(SidebarFixture, RowsShowTheirBadgesInOrderAndTitlesVerbatim) {
    Conversation conversation;
    conversation.id = QStringLiteral("conv_b");
    // The title looks like markup on purpose: it must come out of the model character for
    // character, neither rendered nor escaped.
    conversation.title = QStringLiteral("<b>Budget</b> & co");
    conversation.parentId = QStringLiteral("conv_a");
    conversation.hasDraft = true;
    conversation.favorite = true;
    conversation.pinned = true;
    using Badge = SidebarRowText::Badge;
    const auto kindsOf = [](const QList<Badge>& badges) {
        QList<Badge::Kind> list;
        for (const Badge& badge : badges) {
            list.append(badge.kind);
        }
        return list;
    };
    // The streaming badge comes from the second argument and not from the conversation, and it
    // goes before the stored states.
    EXPECT_EQ(kindsOf(SidebarRowText::badges(conversation, true)),
              QList<Badge::Kind>({Badge::Kind::streaming, Badge::Kind::branch, Badge::Kind::draft,
                                  Badge::Kind::favorite, Badge::Kind::pinned}));
    // Without streaming, the branch badge is first. Its tooltip quotes the branch's name once
    // there is one, while its label stays the general word; the accessible text below uses that
    // label.
    EXPECT_EQ(SidebarRowText::badges(conversation, false).first().toolTip, QStringLiteral("Branche"));
    conversation.branchLabel = QStringLiteral("Essai");
    EXPECT_EQ(SidebarRowText::badges(conversation, false).first().toolTip,
              QStringLiteral("Branche « Essai »"));
    EXPECT_EQ(SidebarRowText::badges(conversation, false).first().label, QStringLiteral("Branche"));

    // The conversation has no last message, so the time spoken for the row, "à l'instant", can
    // only come from its creation date.
    conversation.createdAt = QDateTime::currentDateTimeUtc();
    environment->conversations().upsert(conversation);
    const QModelIndex index = rows().index(rowOf(QStringLiteral("conv_b")));
    EXPECT_EQ(index.data().toString(), QStringLiteral("<b>Budget</b> & co"));
    // Title, age and badge labels are joined in the order of the badges. No chat is answering
    // here, so nothing is said of streaming.
    EXPECT_EQ(index.data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("<b>Budget</b> & co, à l'instant, Branche, Brouillon, Favori, Épinglée"));
}

TEST_F(SidebarFixture, AChatOfThisProcessMakesItsRowPulse) {
    showLoaded();
    const int beta = rowOf(QStringLiteral("conv_beta"));
    // The row must be still at first, or the change below would not show that the chat caused it.
    ASSERT_FALSE(rows().isStreaming(rows().rowAt(beta)));
    // This conversation has no chat model in the test, so its state comes from the listed summary.
    // A row pulses for either source.
    EXPECT_TRUE(rows().isStreaming(rows().rowAt(rowOf(QStringLiteral("conv_live")))))
        << "the summary says so";
    QSignalSpy changes(&rows(), &QAbstractItemModel::dataChanged);
    ChatViewModel& chat = environment->chatModel(QStringLiteral("conv_beta"), QStringLiteral("k"));
    // The phase change has to reach the row before this call returns, since the next lines read it
    // without running the event loop. One dataChanged on that row alone is expected.
    chat.setPhase(GenerationPhase::Streaming);
    EXPECT_TRUE(rows().isStreaming(rows().rowAt(beta)));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().at(0).value<QModelIndex>().row(), beta);
    EXPECT_TRUE(rows()
                    .index(beta)
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .contains(QStringLiteral("Réponse en cours")));
    // Back to idle, the row stops at once, because this conversation's summary does not claim a
    // running answer.
    chat.setPhase(GenerationPhase::Idle);
    EXPECT_FALSE(rows().isStreaming(rows().rowAt(beta)));
}

// The list draws its rows itself, without the pointer query of QTreeView's drawing: what it draws must
// be what QTreeView draws, for the whole list and for parts of it, selected, hovered and focused.
TEST_F(SidebarFixture, TheListDrawsItsRowsAsATreeViewDoes) {
    DesignTokens::shared().setReduceMotion(true); // the streaming dot holds still between two drawings
    // The tokens are shared by the whole process, so the setting is put back on every way out,
    // including a failed assertion.
    const auto motion = qScopeGuard([] { DesignTokens::shared().setReduceMotion(false); });
    showLoaded();
    QTreeView* list = sidebar->list();
    // The reference is a plain QTreeView set up to match the sidebar's list. It shares the list's
    // model, selection and delegate, so a difference in the images comes from the view's own
    // drawing. When a visual setting of the list changes, it has to be repeated here.
    QTreeView reference;
    reference.setHeaderHidden(true);
    reference.setRootIsDecorated(false);
    reference.setIndentation(0);
    reference.setUniformRowHeights(false);
    reference.setFrameShape(QFrame::NoFrame);
    reference.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    reference.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reference.setAttribute(Qt::WA_Hover);
    reference.setPalette(list->palette());
    reference.setFont(list->font());
    reference.viewport()->setAutoFillBackground(false);
    reference.setModel(list->model());
    // Has to follow setModel(), which gives the view a fresh selection model of its own. Sharing
    // the list's means that a row selected there is selected here too.
    reference.setSelectionModel(list->selectionModel());
    reference.setItemDelegate(list->itemDelegate());
    reference.header()->setStretchLastSection(true);
    reference.resize(list->size());
    reference.show();
    QApplication::processEvents();
    // Images of different sizes compare as unequal, which would hide the real cause of a failure.
    ASSERT_EQ(reference.viewport()->size(), list->viewport()->size());

    // Each view drawn in its window made active, with the focus or not, scrolled as told and with the
    // pointer over the given row (sent last: activating a window moves the hover where the pointer is).
    const auto drawn = [](QTreeView* view, int scroll, const QRect& hovered, const QRegion& region,
                          bool focused) {
        // Selection colours can differ between active and inactive windows, and just one window is
        // active at a time, so each view is activated before it is drawn.
        view->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view->window()));
        if (focused) {
            view->setFocus();
            EXPECT_TRUE(QTest::qWaitFor([view] { return view->hasFocus(); }));
        } else {
            view->clearFocus();
        }
        // Scrolling comes before the hover, because the hovered rectangle is given in viewport
        // coordinates for exactly this scroll value.
        view->verticalScrollBar()->setValue(scroll);
        QHoverEvent hover(QEvent::HoverMove, hovered.center(), hovered.center(), QPoint(-1, -1));
        QApplication::sendEvent(view->viewport(), &hover);
        QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        // The viewport does not fill its background, and a partial region leaves pixels untouched.
        // Starting both images from the same colour makes those pixels equal.
        image.fill(Qt::black);
        view->viewport()->render(&image, QPoint(), region, QWidget::DrawChildren);
        return image;
    };
    const QModelIndex live = rows().index(rowOf(QStringLiteral("conv_live")));
    // The row must be streaming, or the region of the dot below would hold no dot and the
    // comparison would miss that part.
    ASSERT_TRUE(rows().isStreaming(rows().rowAt(live.row())));
    struct Scene {
        const char* what;
        QModelIndex selected;
        QModelIndex hovered;
    };
    // The first scene hovers a header while a conversation is selected; the second hovers the
    // streaming row with the row just above it selected, so that both highlights meet at an edge.
    const QList<Scene> scenes = {
        {"the workspace's header under the pointer", rows().index(rowOf(QStringLiteral("conv_alpha"))),
         rows().index(0)},
        {"the streaming row under the pointer", rows().index(live.row() - 1), live},
    };
    for (const Scene& scene : scenes) {
        list->selectionModel()->setCurrentIndex(scene.selected, QItemSelectionModel::ClearAndSelect);
        QApplication::processEvents();
        QScrollBar* bar = list->verticalScrollBar();
        // Brings the hovered row to the middle of the viewport: a centre at y = 700 in a viewport
        // 600 high scrolls by 700 - 300 = 400. The scroll bar limits the value to its range, so
        // the header in row 0 stays at the top.
        bar->setValue(bar->value() + list->visualRect(scene.hovered).center().y() -
                      list->viewport()->height() / 2);
        // Read back after that limit is applied. The row's rectangle is taken only now, since
        // scrolling has moved it.
        const int scroll = bar->value();
        const QRect hovered = list->visualRect(scene.hovered);
        ASSERT_TRUE(list->viewport()->rect().contains(hovered)) << scene.what;
        // The last region is made of two separate pieces. For a row whose bottom is at y = 299,
        // the first covers y 295 to 306, so it crosses into the next row; the second leaves out
        // the row's left 100 and bottom 20 pixels. Drawing that handled only the bounding box or
        // only whole rows would show here.
        const QList<QRegion> regions = {
            QRegion(list->viewport()->rect()),
            QRegion(SidebarDelegate::dotRect(hovered)), // what a frame of the streaming dot repaints
            QRegion(QRect(0, hovered.bottom() - 4, 40, 12)) + QRegion(hovered.adjusted(100, 0, 0, -20)),
        };
        // Each scene is compared with and without focus for each of the three regions, which makes
        // six pairs of images per scene.
        for (const bool focused : {false, true}) {
            for (const QRegion& region : regions) {
                const QRect bounds = region.boundingRect();
                EXPECT_EQ(drawn(list, scroll, hovered, region, focused),
                          drawn(&reference, scroll, hovered, region, focused))
                    << scene.what << (focused ? ", focused" : ", not focused") << ", region at " << bounds.x()
                    << ',' << bounds.y() << ", " << bounds.width() << 'x' << bounds.height();
            }
        }
    }
}

TEST_F(SidebarFixture, ASearchReplacesTheListUntilTheTextIsCleared) {
    showLoaded();
    QLineEdit* field = sidebar->searchBar()->field();
    QTest::keyClicks(field, QStringLiteral("p"));
    EXPECT_EQ(window->searchText(), QStringLiteral("p"));
    EXPECT_EQ(kinds().first(), Kind::header) << "one letter keeps the list";
    // isHidden() tells whether the button itself was hidden, so the check holds whether or not its
    // window is on screen.
    EXPECT_FALSE(sidebar->searchBar()->clearButton()->isHidden());

    // The field now reads "plan". The list gives way to the searching row at once, before any
    // result has arrived.
    QTest::keyClicks(field, QStringLiteral("lan"));
    EXPECT_EQ(kinds(), QList<Kind>({Kind::searching}));
    finishSearch(sidebar->search());
    const QList<Kind> found = kinds();
    // The least there can be: two headers with one hit under each.
    ASSERT_GE(found.size(), 4);
    EXPECT_EQ(rows().rowAt(0).text, QStringLiteral("Conversations"));
    EXPECT_EQ(found.at(1), Kind::titleHit);
    // indexOf() gives -1 when there is no message hit, so the assertion also protects the reads of
    // this row and of the one above it.
    const int messages = int(found.indexOf(Kind::messageHit));
    ASSERT_GT(messages, 0);
    EXPECT_EQ(rows().rowAt(messages - 1).text, QStringLiteral("Messages"));

    // Return opens the first hit; a message hit also asks for its message, afresh each time.
    QTest::keyClick(field, Qt::Key_Return);
    // The first hit is the title hit under the first header. Opening it moves the window but
    // leaves no request to scroll to a message.
    EXPECT_EQ(window->destination(), Destination::chat(QStringLiteral("conv_alpha")));
    EXPECT_FALSE(environment->navigationRequest().has_value());
    // A copy, since the same hit is opened twice and the rows may change in between.
    const SearchHit hit = rows().rowAt(messages).hit;
    sidebar->openHit(hit);
    ASSERT_TRUE(environment->navigationRequest().has_value());
    const QUuid first = environment->navigationRequest()->id;
    EXPECT_EQ(environment->navigationRequest()->messageId, hit.id);
    sidebar->openHit(hit);
    // The same message is asked for again under a new id, so whoever handles the requests can tell
    // a repeated click from one already served.
    EXPECT_NE(environment->navigationRequest()->id, first);

    QTest::mouseClick(sidebar->searchBar()->clearButton(), Qt::LeftButton);
    EXPECT_EQ(window->searchText(), QString());
    // Clearing also drops the hits, so that old results do not come back with the next search.
    EXPECT_TRUE(sidebar->search().hits().isEmpty());
    EXPECT_EQ(kinds().first(), Kind::header);
    EXPECT_TRUE(sidebar->searchBar()->clearButton()->isHidden());
}

TEST_F(SidebarFixture, NothingFoundQuotesTheTextAsTypedAndSaysWhenItIsOffline) {
    showLoaded();
    window->setSearchText(QStringLiteral(" zzqx "));
    finishSearch(sidebar->search());
    EXPECT_EQ(kinds(), QList<Kind>({Kind::noResults}));
    // The typed blanks stay inside the quotation marks, next to the spacing that French puts
    // there, hence two spaces on each side.
    EXPECT_EQ(rows().rowAt(0).text, QStringLiteral("Aucun résultat pour «  zzqx  »."));
    // The refused search falls back to the local cache. The notice comes after the "nothing found"
    // row, so the user learns that the answer may be incomplete.
    server.state().script("/api/search", Fault::serverError(502, "req"));
    window->setSearchText(QStringLiteral("zzqxy"));
    finishSearch(sidebar->search());
    EXPECT_EQ(kinds(), QList<Kind>({Kind::noResults, Kind::offlineNotice}));
    EXPECT_EQ(rows().rowAt(1).text, QStringLiteral("Hors ligne : recherche dans le cache local"));
    // Return with nothing found does nothing.
    const Destination before = window->destination();
    // With no hit there is nothing to open, and the key must not fall through to some other row.
    QTest::keyClick(sidebar->searchBar()->field(), Qt::Key_Return);
    EXPECT_EQ(window->destination(), before);
}

TEST_F(SidebarFixture, TheSearchCommandFocusesTheFieldAndKeepsItsText) {
    // A widget gets keyboard focus only when it is shown in the active window, so both steps come
    // before the focus is checked.
    sidebar->show();
    QApplication::setActiveWindow(sidebar.get());
    window->setSearchText(QStringLiteral("budget"));
    // Puts the focus elsewhere first, so that the command has something to move.
    sidebar->list()->setFocus();
    window->requestSearchFocus();
    EXPECT_TRUE(sidebar->searchBar()->field()->hasFocus());
    EXPECT_EQ(sidebar->searchBar()->field()->text(), QStringLiteral("budget"));
}

TEST_F(SidebarFixture, TheFooterTellsWhereTheListComesFrom) {
    // The first argument is whether the network is up, the second whether the list comes from the
    // cache. Being offline wins whatever the second says, and only a fresh list online gives no
    // text.
    EXPECT_EQ(SidebarFooter::offlineText(false, false), QStringLiteral("Hors ligne — cache local"));
    EXPECT_EQ(SidebarFooter::offlineText(false, true), QStringLiteral("Hors ligne — cache local"));
    EXPECT_EQ(SidebarFooter::offlineText(true, true), QStringLiteral("Serveur injoignable — cache local"));
    EXPECT_EQ(SidebarFooter::offlineText(true, false), QString());

    showLoaded();
    SidebarFooter* footer = sidebar->footer();
    EXPECT_TRUE(footer->offlineIndicator()->isHidden());
    environment->connectivity().report(false);
    // The indicator follows the connectivity report with a delay, so it is waited for in both
    // directions.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !footer->offlineIndicator()->isHidden(); }, patience(5000)));
    EXPECT_EQ(footer->offlineLabel()->text(), QStringLiteral("Hors ligne — cache local"));
    environment->connectivity().report(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return footer->offlineIndicator()->isHidden(); }, patience(5000)));

    // A list load that finds no network: the server is out of reach, the list is the cache's.
    server.state().script("/api/conversations", Fault::redirect("http://127.0.0.1:9/x"));
    QTest::mouseClick(footer->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return environment->conversations().isStale(); }, patience(10'000)));
    // The network is still reported as up, so this is the stale case, with its own wording. The
    // footer must already show it when the store becomes stale.
    EXPECT_FALSE(footer->offlineIndicator()->isHidden());
    EXPECT_EQ(footer->offlineLabel()->text(), QStringLiteral("Serveur injoignable — cache local"));
}

TEST_F(SidebarFixture, TheFilterMenuChangesTheApplicationsListFilter) {
    showLoaded();
    QComboBox* filter = sidebar->footer()->filterMenu();
    QStringList labels;
    for (int position = 0; position < filter->count(); ++position) {
        labels.append(filter->itemText(position));
    }
    EXPECT_EQ(labels, QStringList({QStringLiteral("Toutes"), QStringLiteral("Favoris"),
                                   QStringLiteral("Épinglées"), QStringLiteral("Archives")}));
    EXPECT_EQ(filter->currentText(), QStringLiteral("Toutes"));
    server.state().clearRequests();
    // The signal is emitted by hand because QComboBox sends activated() for a user's choice and
    // not for setCurrentIndex(). Index 2 is "Épinglées" in the list checked above.
    emit filter->activated(2);
    EXPECT_EQ(environment->preferences().listFilter(), ConversationFilter::pinned);
    waitForRequests("/api/conversations", 1);
    // The filter must reach the server as a query parameter and not only thin out the
    // conversations already loaded.
    EXPECT_EQ(item(queriesTo("/api/conversations").front(), QStringLiteral("pinned")), QStringLiteral("1"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto& items = environment->conversations().items();
            // all_of() holds for an empty list, so without the first condition the wait could end
            // before the reply has filled the list.
            return !items.isEmpty() && std::all_of(items.begin(), items.end(),
                                                   [](const Conversation& each) { return each.pinned; });
        },
        patience(10'000)));
    // Another window's footer follows the same filter.
    WindowModel other;
    // The second view shares the environment but has its own window model, so the filter it shows
    // can only come from the application's state.
    SidebarView second(*environment, other);
    EXPECT_EQ(second.footer()->filterMenu()->currentText(), QStringLiteral("Épinglées"));
}

} // namespace
