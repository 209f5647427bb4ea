// The composer's text field: key routing against the command list and the send preference, input
// methods, undoable programmatic changes, paste and drop, and the measured height.
#include "chat/ComposerTextView.h"
#include "design/DesignTokens.h"
#include "support/LayoutCheck.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <optional>

using namespace parlane;

namespace {

// A text field in a window, with what it reports recorded.
struct Field {
    // Must stay declared before the view, which is built with it as parent. The window then owns
    // the view and deletes it.
    QWidget window;
    ComposerTextView* view = new ComposerTextView(&window);
    QList<ComposerCommandKey> offered;
    // The handler's answer, read at each key press, so a test can change it between two keys.
    bool listTakes = false;
    int sends = 0;
    // One entry per signal, which tells files reported together, {{a, b}}, from files reported one
    // by one, {{a}, {b}}.
    QList<QList<QUrl>> files;
    QList<std::pair<QByteArray, QString>> data;
    QStringList dropped;
    QStringList edits;

    Field() {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(view);
        // The stretch takes the window's spare height, so the view's own height can be compared
        // with the one it asks for.
        column->addStretch(1);
        window.resize(400, 300);
        // The key is recorded before the answer is given, so refused keys appear in the list too.
        // The handler and the connections below hold this object's address: a Field must not be
        // copied or moved.
        view->setCommandKeyHandler([this](ComposerCommandKey key) {
            offered.append(key);
            return listTakes;
        });
        QObject::connect(view, &ComposerTextView::sendRequested, [this] { ++sends; });
        QObject::connect(view, &ComposerTextView::filesAdded,
                         [this](const QList<QUrl>& list) { files.append(list); });
        QObject::connect(view, &ComposerTextView::dataPasted,
                         [this](const QByteArray& bytes, const QString& name) {
                             data.append({bytes, name});
                         });
        QObject::connect(view, &ComposerTextView::textDropped,
                         [this](const QString& text) { dropped.append(text); });
        QObject::connect(view, &ComposerTextView::textEdited,
                         [this](const QString& text) { edits.append(text); });
    }

    void show() {
        window.show();
        QApplication::processEvents();
    }

    // Sends a press and a release for each character, so the text goes through the same key
    // handling as real typing.
    void type(const QString& text) { QTest::keyClicks(view, text); }
};

// Lets the queued measure run and the layout apply the new height.
void settle() {
    // Handling one event can queue another: the measure changes the height, which then asks for a
    // new layout. Several passes let that chain finish.
    for (int pass = 0; pass < 3; ++pass) {
        QApplication::processEvents();
    }
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, since a buffer has no file extension to derive it from.
    image.save(&buffer, format);
    return bytes;
}

QImage sampleImage() {
    // A format without alpha and a single colour let the picture be compared exactly after it has
    // been encoded and decoded.
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    return image;
}

// Nothing is created on disk; the tests only compare the URLs.
QUrl file(const QString& name) {
    return QUrl::fromLocalFile(QStringLiteral("/tmp/") + name);
}

} // namespace

// Each Return combination, with and without the command list taking the key, under both send
// preferences. The keypad's Enter behaves as Return.
TEST(ComposerTextView, ReturnKeys) {
    using K = ComposerCommandKey;
    // An empty `offered` means that the list must not be asked at all, which differs from being
    // asked and refusing.
    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool sendWithReturn;
        bool listTakes;
        std::optional<K> offered;
        bool sends;
        QString text;
    };
    const QString typed = QStringLiteral("abc");
    const QString broken = QStringLiteral("abc\n");
    // Plain Return goes to the list first, and the send preference decides only when the list
    // refuses it. Shift, Alt and Ctrl bypass the list, which is why several of those rows have a
    // list that would take the key and still expect a line break or a send. Keypad Enter carries
    // KeypadModifier, which must not count as a held modifier.
    const QList<Row> rows = {
        {"Return sends", Qt::Key_Return, Qt::NoModifier, true, false, K::accept, true, typed},
        {"Return breaks the line", Qt::Key_Return, Qt::NoModifier, false, false, K::accept, false, broken},
        {"Return taken by the list", Qt::Key_Return, Qt::NoModifier, true, true, K::accept, false, typed},
        {"Return taken by the list, no send preference", Qt::Key_Return, Qt::NoModifier, false, true,
         K::accept, false, typed},
        {"Shift+Return breaks the line", Qt::Key_Return, Qt::ShiftModifier, true, true, std::nullopt, false,
         broken},
        {"Alt+Return breaks the line", Qt::Key_Return, Qt::AltModifier, true, true, std::nullopt, false,
         broken},
        {"Ctrl+Return sends", Qt::Key_Return, Qt::ControlModifier, false, true, std::nullopt, true, typed},
        {"Ctrl+Return sends, Return preference", Qt::Key_Return, Qt::ControlModifier, true, false,
         std::nullopt, true, typed},
        {"keypad Enter sends", Qt::Key_Enter, Qt::KeypadModifier, true, false, K::accept, true, typed},
        {"keypad Enter breaks the line", Qt::Key_Enter, Qt::KeypadModifier, false, false, K::accept, false,
         broken},
        {"Ctrl+keypad Enter sends", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, false, false,
         std::nullopt, true, typed},
        {"Ctrl+Shift+Return does nothing", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, true,
         false, std::nullopt, false, typed},
    };
    for (const Row& row : rows) {
        // A new field for each row starts the recorded keys and the send counter from nothing.
        Field field;
        field.show();
        field.type(typed);
        field.view->setSendWithReturn(row.sendWithReturn);
        field.listTakes = row.listTakes;
        QTest::keyClick(field.view, row.key, row.modifiers);
        // Comparing whole lists also catches a key that is offered twice.
        const QList<K> expectedOffers = row.offered ? QList<K>{*row.offered} : QList<K>{};
        EXPECT_EQ(field.offered, expectedOffers) << row.name;
        EXPECT_EQ(field.sends, row.sends ? 1 : 0) << row.name;
        // After a send the text is still "abc": the field only asks for the send and leaves
        // clearing to whoever receives the signal.
        EXPECT_EQ(field.view->text(), row.text) << row.name;
    }
}

TEST(ComposerTextView, ArrowsTabAndEscape) {
    using K = ComposerCommandKey;
    {
        // Taken by the list: the field does nothing with them.
        Field field;
        field.show();
        field.view->setText(QStringLiteral("un\ndeux"));
        field.listTakes = true;
        // setText leaves the caret at the end, on the second line, so an Up that the field handled
        // itself would move it.
        const int caret = field.view->textCursor().position();
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Escape}) {
            QTest::keyClick(field.view, key);
        }
        // Tab is offered as accept, the same command as Return.
        EXPECT_EQ(field.offered, (QList<K>{K::up, K::down, K::accept, K::cancel}));
        EXPECT_EQ(field.view->textCursor().position(), caret);
        EXPECT_EQ(field.view->text(), QStringLiteral("un\ndeux"));
    }
    {
        // Not taken: the caret moves, Tab is a tab character, and Escape reaches the parent.
        Field field;
        int parentEscapes = 0;
        // Counts the Escape presses that reach the object it watches. Returning false lets each
        // event carry on as if nobody were watching.
        struct EscapeWatcher : QObject {
            int* count;
            explicit EscapeWatcher(int* counter)
                : count(counter) {}
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::KeyPress &&
                    static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                    ++*count;
                }
                return false;
            }
        } watcher(&parentEscapes);
        // The filter sits on the window and not on the field, so it sees Escape only if the field
        // leaves the key unhandled and Qt passes it on to the parent.
        field.window.installEventFilter(&watcher);
        field.show();
        field.view->setText(QStringLiteral("un\ndeux"));
        QTest::keyClick(field.view, Qt::Key_Up);
        EXPECT_EQ(field.view->textCursor().blockNumber(), 0);
        // Qt remembers the horizontal position across vertical moves, so the caret returns to the
        // end of "deux" and the tab lands after it.
        QTest::keyClick(field.view, Qt::Key_Down);
        QTest::keyClick(field.view, Qt::Key_Tab);
        EXPECT_EQ(field.view->text(), QStringLiteral("un\ndeux\t"));
        QTest::keyClick(field.view, Qt::Key_Escape);
        EXPECT_EQ(parentEscapes, 1);
        EXPECT_EQ(field.offered, (QList<K>{K::up, K::down, K::accept, K::cancel}));
        // Shift+Up selects; it is not offered.
        QTest::keyClick(field.view, Qt::Key_Up, Qt::ShiftModifier);
        // Still the four keys offered before: the modifier keeps this Up away from the list.
        EXPECT_EQ(field.offered.size(), 4);
        EXPECT_TRUE(field.view->textCursor().hasSelection());
    }
}

// The keys the field routes are not taken away by shortcuts of its window.
TEST(ComposerTextView, RoutedKeysWinOverWindowShortcuts) {
    Field field;
    int shortcutHits = 0;
    // Both shortcuts use keys the field routes itself. Qt first asks the focused widget whether it
    // wants such a key, and triggers the shortcut only if the widget does not claim it.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::Key_Escape)}) {
        auto* shortcut = new QShortcut(keys, &field.window);
        QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcutHits; });
    }
    field.show();
    field.window.activateWindow();
    // These shortcuts work only in the active window. Without this wait, a count of zero hits
    // could simply mean that they were never able to fire.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field.window));
    field.listTakes = true;
    QTest::keyClick(field.view, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(field.view, Qt::Key_Escape);
    EXPECT_EQ(shortcutHits, 0);
    // Ctrl+Return sends although the list is set to take keys, so Escape is the only key found in
    // `offered` below.
    EXPECT_EQ(field.sends, 1);
    EXPECT_EQ(field.offered, QList<ComposerCommandKey>{ComposerCommandKey::cancel});
}

// While an input method composes, every key is its own: nothing is offered, nothing is sent, and an
// outside change of the text waits.
TEST(ComposerTextView, InputMethodCompositionInterceptsNothing) {
    Field field;
    field.show();
    field.type(QStringLiteral("abc "));
    field.listTakes = true;
    // A preedit string is shown at the caret but is not part of the text yet, which is why text()
    // still reads "abc " below.
    QInputMethodEvent preedit(QStringLiteral("ka"), {});
    QApplication::sendEvent(field.view, &preedit);
    ASSERT_TRUE(field.view->isComposing());
    field.view->setText(QStringLiteral("remplacé"));
    EXPECT_EQ(field.view->text(), QStringLiteral("abc "));
    // Outside a composition, each of these would send, or be offered to the list.
    for (const auto& [key, modifiers] :
         QList<std::pair<Qt::Key, Qt::KeyboardModifiers>>{{Qt::Key_Return, Qt::ControlModifier},
                                                          {Qt::Key_Return, Qt::NoModifier},
                                                          {Qt::Key_Up, Qt::NoModifier},
                                                          {Qt::Key_Tab, Qt::NoModifier},
                                                          {Qt::Key_Escape, Qt::NoModifier}}) {
        // Each key with a composition under way (the field itself may end it on some keys).
        QInputMethodEvent again(QStringLiteral("ka"), {});
        QApplication::sendEvent(field.view, &again);
        ASSERT_TRUE(field.view->isComposing());
        // The press is sent straight to the field, without the shortcut step that QTest::keyClick
        // goes through first.
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(field.view, &press);
    }
    EXPECT_TRUE(field.offered.isEmpty());
    EXPECT_EQ(field.sends, 0);

    // With an empty preedit and a commit string, this event ends the composition and inserts the
    // final character.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("か"));
    QApplication::sendEvent(field.view, &commit);
    EXPECT_FALSE(field.view->isComposing());
    EXPECT_TRUE(field.view->text().contains(QStringLiteral("abc")));
    EXPECT_TRUE(field.view->text().contains(QStringLiteral("か")));
    ASSERT_FALSE(field.edits.isEmpty());
    // Committed text counts as the user's edit, so the last report must match the whole text.
    EXPECT_EQ(field.edits.last(), field.view->text());
}

// A change made in code is one undoable edit that reports nothing back; undoing it is the owner's
// edit and is reported. Trigger texts removed by the composer come back with Ctrl+Z.
TEST(ComposerTextView, ProgrammaticChangesAreUndoable) {
    Field field;
    field.show();
    field.type(QStringLiteral("/usr/lib manque"));
    // The count is taken after typing because typing reports edits of its own; the change made in
    // code must add none.
    const int editsAfterTyping = field.edits.size();
    field.view->setText(QString());
    EXPECT_EQ(field.view->text(), QString());
    EXPECT_EQ(field.edits.size(), editsAfterTyping);
    // One undo must bring back the whole text. QTextEdit's own setPlainText would clear the undo
    // history and leave nothing to go back to.
    QTest::keyClick(field.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field.view->text(), QStringLiteral("/usr/lib manque"));
    EXPECT_EQ(field.edits.last(), QStringLiteral("/usr/lib manque"));

    // A mention removed from the end, then a restored draft: each one step back.
    field.view->setText(QStringLiteral("voir @gp"));
    field.view->setText(QStringLiteral("voir "));
    // The caret ends after the five characters of "voir ", ready for more typing.
    EXPECT_EQ(field.view->textCursor().position(), 5);
    // The history holds "/usr/lib manque", "voir @gp" and "voir ". Two undos walk back through it
    // one text at a time, so neighbouring changes must not merge into one step.
    QTest::keyClick(field.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field.view->text(), QStringLiteral("voir @gp"));
    QTest::keyClick(field.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field.view->text(), QStringLiteral("/usr/lib manque"));

    // The same text again is no edit at all.
    const bool couldUndo = field.view->document()->isUndoAvailable();
    // The flag alone would miss an extra edit, since it stays true as soon as anything can be
    // undone. The number of steps would show it.
    const int steps = field.view->document()->availableUndoSteps();
    field.view->setText(field.view->text());
    EXPECT_EQ(field.view->document()->isUndoAvailable(), couldUndo);
    EXPECT_EQ(field.view->document()->availableUndoSteps(), steps);
}

// The text reads back exactly as written: no-break spaces stay, lines are joined by line feeds.
TEST(ComposerTextView, TextRoundTrips) {
    Field field;
    field.show();
    // QTextDocument::toPlainText turns no-break spaces into ordinary ones, so this fails if text()
    // returns its result unchanged. The two closing line feeds check that empty last lines are
    // kept.
    const QString french = QStringLiteral("Note\u00A0: «\u00A0oui\u00A0»\nligne deux\n\n");
    field.view->setText(french);
    EXPECT_EQ(field.view->text(), french);
    field.type(QStringLiteral("x\u00A0y"));
    EXPECT_EQ(field.edits.last(), french + QStringLiteral("x\u00A0y"));
    // Shift+Return breaks the line with a line feed, not Qt's line separator.
    QTest::keyClick(field.view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(field.view->text().endsWith(u'\n'));
    EXPECT_FALSE(field.view->text().contains(QChar::LineSeparator));
}

TEST(ComposerTextView, Paste) {
    struct Row {
        const char* name;
        // The clipboard takes ownership of the data it is given, so each row builds a new object
        // on the heap when its turn comes.
        std::function<QMimeData*()> make;
        QList<QList<QUrl>> files;
        QString text;
        bool pastesImage;
    };
    const QImage image = sampleImage();
    const QByteArray png = encoded(image, "PNG");
    // The rows fix an order of preference: URLs that are all local files, then text, then an
    // image.
    const QList<Row> rows = {
        {"local files win over their names as text",
         [] {
             auto* data = new QMimeData;
             data->setUrls({file(QStringLiteral("a.pdf")), file(QStringLiteral("b.txt"))});
             data->setText(QStringLiteral("/tmp/a.pdf\n/tmp/b.txt"));
             return data;
         },
         {{file(QStringLiteral("a.pdf")), file(QStringLiteral("b.txt"))}},
         QString(),
         false},
        {"a web link is text",
         [] {
             auto* data = new QMimeData;
             data->setUrls({QUrl(QStringLiteral("https://exemple.ca/page"))});
             data->setText(QStringLiteral("https://exemple.ca/page"));
             return data;
         },
         {},
         QStringLiteral("https://exemple.ca/page"),
         false},
        {"a web link without text is written out",
         [] {
             auto* data = new QMimeData;
             // One web link is enough to stop the list from counting as files. Every URL is then
             // written on its own line, the local one included.
             data->setUrls({QUrl(QStringLiteral("https://exemple.ca/a")), file(QStringLiteral("c.png"))});
             return data;
         },
         {},
         QStringLiteral("https://exemple.ca/a\nfile:///tmp/c.png"),
         false},
        {"a text wins over an image",
         [png] {
             auto* data = new QMimeData;
             data->setText(QStringLiteral("légende"));
             data->setData(QStringLiteral("image/png"), png);
             return data;
         },
         {},
         QStringLiteral("légende"),
         false},
        {"formatted text only goes in as its text",
         [] {
             auto* data = new QMimeData;
             data->setHtml(QStringLiteral("<p><b>gras</b> et <i>italique</i></p>"));
             return data;
         },
         {},
         QStringLiteral("gras et italique"),
         false},
        {"PNG only",
         [png] {
             auto* data = new QMimeData;
             data->setData(QStringLiteral("image/png"), png);
             return data;
         },
         {},
         QString(),
         true},
        {"TIFF only",
         [image] {
             auto* data = new QMimeData;
             // Writing TIFF relies on Qt's image format plugin for it; if that is not installed,
             // encoding fails and so does this row.
             data->setData(QStringLiteral("image/tiff"), encoded(image, "TIFF"));
             return data;
         },
         {},
         QString(),
         true},
        {"an image object",
         [image] {
             auto* data = new QMimeData;
             data->setImageData(image);
             return data;
         },
         {},
         QString(),
         true},
    };
    for (const Row& row : rows) {
        Field field;
        field.show();
        QApplication::clipboard()->setMimeData(row.make());
        // Pasting through the key press covers the shortcut as well as the handling of the data.
        QTest::keyClick(field.view, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field.files, row.files) << row.name;
        EXPECT_EQ(field.view->text(), row.text) << row.name;
        // An ASSERT, because the checks below read data[0] and would go out of range on an empty
        // list.
        ASSERT_EQ(field.data.size(), row.pastesImage ? 1 : 0) << row.name;
        if (row.pastesImage) {
            EXPECT_EQ(field.data[0].second, QStringLiteral("image-collee.png")) << row.name;
            // Whatever the source format, the bytes handed over are PNG: this is the start of the
            // PNG signature.
            EXPECT_TRUE(field.data[0].first.startsWith("\x89PNG")) << row.name;
            // Decoding may give another pixel format, and two QImages are equal only in the same
            // format, hence the conversion.
            EXPECT_EQ(QImage::fromData(field.data[0].first).convertToFormat(QImage::Format_RGB32), image)
                << row.name;
        }
    }
    // PNG data goes as it came, byte for byte.
    Field field;
    field.show();
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    QApplication::clipboard()->setMimeData(data);
    QTest::keyClick(field.view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(field.data.size(), 1);
    // Encoding the image again could give other bytes for the same picture, which the pixel
    // comparison in the rows above would not notice.
    EXPECT_EQ(field.data[0].first, png);
}

TEST(ComposerTextView, Drop) {
    struct Row {
        const char* name;
        QList<QUrl> urls;
        std::optional<QString> text;
        bool accepted;
        // A drop reports each file in a signal of its own, where a paste reports them all in one.
        QList<QList<QUrl>> files;
        QStringList dropped;
    };
    const QUrl a = file(QStringLiteral("a.pdf"));
    const QUrl b = file(QStringLiteral("b.txt"));
    const QUrl link(QStringLiteral("https://exemple.ca/page"));
    // Text that only repeats the dropped files' paths is left out, even with CRLF line ends and a
    // final break. A web link is not a file, so only its text is passed on. Two spaces are a text
    // and arrive untrimmed, while an empty text is refused.
    const QList<Row> rows = {
        {"two files and a text",
         {a, b},
         QStringLiteral("bonjour"),
         true,
         {{a}, {b}},
         {QStringLiteral("bonjour")}},
        {"files with their paths as text",
         {a, b},
         QStringLiteral("/tmp/a.pdf\r\n/tmp/b.txt\r\n"),
         true,
         {{a}, {b}},
         {}},
        {"a link with its text", {link}, link.toString(), true, {}, {link.toString()}},
        {"a text alone", {}, QStringLiteral("  "), true, {}, {QStringLiteral("  ")}},
        {"an empty text", {}, QString(), false, {}, {}},
    };
    for (const Row& row : rows) {
        Field field;
        field.show();
        QSignalSpy targeted(field.view, &ComposerTextView::dropTargetedChanged);
        // Drag and drop events only point to their data, so it has to outlive both events sent
        // below.
        QMimeData data;
        if (!row.urls.isEmpty()) {
            data.setUrls(row.urls);
        }
        if (row.text) {
            data.setText(*row.text);
        }
        const QPoint at = field.view->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Scroll areas receive drags on their viewport, so the events go there. The enter comes
        // first because it turns the drop target state on.
        QApplication::sendEvent(field.view->viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field.view->viewport(), &drop);
        EXPECT_EQ(drop.isAccepted(), row.accepted) << row.name;
        EXPECT_EQ(field.files, row.files) << row.name;
        EXPECT_EQ(field.dropped, row.dropped) << row.name;
        // The text itself never changes: dropped text goes to the composer, which appends it.
        EXPECT_EQ(field.view->text(), QString()) << row.name;
        // One change on entering and one on dropping, also for the refused row: the highlight must
        // not stay on after a refusal.
        ASSERT_EQ(targeted.size(), 2) << row.name;
        EXPECT_EQ(targeted[0][0].toBool(), true) << row.name;
        EXPECT_EQ(targeted[1][0].toBool(), false) << row.name;
    }
    // An image alone is not taken by a drop.
    Field field;
    field.show();
    QMimeData image;
    image.setData(QStringLiteral("image/png"), encoded(sampleImage(), "PNG"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &image, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field.view->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

// The height follows the text from the document's layout: at least 22, at most 220, measured again
// when the width changes, and announced only when it moves.
TEST(ComposerTextView, HeightFollowsTheText) {
    Field field;
    field.show();
    QSignalSpy heights(field.view, &ComposerTextView::contentHeightChanged);
    settle();
    const qreal oneLine = field.view->contentHeight();
    EXPECT_EQ(field.view->height(), ComposerTextView::minimumHeight);
    // The content height may be below the minimum; the displayed height is raised to it.
    EXPECT_EQ(field.view->displayHeight(), std::max<int>(ComposerTextView::minimumHeight, int(oneLine)));

    // A character on the same line changes nothing.
    const qsizetype announced = heights.size();
    field.type(QStringLiteral("a"));
    settle();
    EXPECT_EQ(heights.size(), announced);

    // Each new line adds the same height, and the field grows with it.
    QTest::keyClick(field.view, Qt::Key_Return, Qt::ShiftModifier);
    settle();
    const qreal twoLines = field.view->contentHeight();
    QTest::keyClick(field.view, Qt::Key_Return, Qt::ShiftModifier);
    settle();
    // The line height is taken from the difference of two measures, so the test does not depend on
    // the font. The tolerance of 1 below allows for rounding.
    const qreal lineHeight = twoLines - oneLine;
    EXPECT_GT(lineHeight, 10);
    EXPECT_NEAR(field.view->contentHeight() - twoLines, lineHeight, 1);
    EXPECT_EQ(field.view->height(), field.view->displayHeight());
    // A field that grows to fit its text has no reason to scroll its first line out of view.
    EXPECT_EQ(field.view->verticalScrollBar()->value(), 0);

    // A long text stops at 220 and scrolls.
    field.view->setText(QStringLiteral("ligne\n").repeated(40));
    settle();
    EXPECT_EQ(field.view->contentHeight(), ComposerTextView::maximumHeight);
    EXPECT_EQ(field.view->height(), ComposerTextView::maximumHeight);
    EXPECT_GT(field.view->verticalScrollBar()->maximum(), 0);

    // Emptied, it goes back to one line.
    field.view->setText(QString());
    settle();
    EXPECT_EQ(field.view->contentHeight(), oneLine);
    EXPECT_EQ(field.view->height(), ComposerTextView::minimumHeight);

    // One long line wraps when the field narrows and unwraps when it widens.
    field.window.resize(800, 300);
    field.view->setText(
        QStringLiteral("Une phrase assez longue pour passer à la ligne quand le champ est étroit."));
    settle();
    EXPECT_EQ(field.view->contentHeight(), oneLine);
    field.window.resize(120, 300);
    settle();
    // Two line heights above a single line means at least three lines; the 1 taken off allows for
    // rounding.
    EXPECT_GT(field.view->contentHeight(), oneLine + 2 * lineHeight - 1);
    field.window.resize(800, 300);
    settle();
    EXPECT_EQ(field.view->contentHeight(), oneLine);
}

TEST(ComposerTextView, FocusRequestsTakeEffectOnTheNextTurn) {
    Field field;
    // A second widget that can take the focus away, so that each request has something to change.
    auto* other = new QLineEdit(&field.window);
    field.window.layout()->addWidget(other);
    field.show();
    field.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field.window));
    // Asked once when first shown.
    QTRY_VERIFY(field.view->hasFocus());
    // The second round checks that a request works again after an earlier one was served.
    for (int request = 0; request < 2; ++request) {
        other->setFocus();
        ASSERT_TRUE(other->hasFocus());
        field.view->requestFocus();
        // The request is only queued, so the focus must not have moved before the event loop runs.
        EXPECT_FALSE(field.view->hasFocus());
        QApplication::processEvents();
        EXPECT_TRUE(field.view->hasFocus()) << request;
    }
}

TEST(ComposerTextView, NamesAndAppearance) {
    // Never shown and without a parent: names, font and colours must be in place from
    // construction.
    ComposerTextView view;
    EXPECT_EQ(view.objectName(), QStringLiteral("composer-text"));
    EXPECT_EQ(view.accessibleName(), QStringLiteral("Message"));
    EXPECT_EQ(view.font().pixelSize(), 14);
    EXPECT_EQ(view.palette().color(QPalette::PlaceholderText),
              DesignTokens::shared().color(ColorRole::muted));
}

// Writes <build>/gallery/composer-text-<scheme>.png: the field empty with its placeholder, with two
// lines, and full (scrolling), on the window background.
TEST(ComposerTextView, Gallery) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(scheme);
        // Paints the surface colour itself, so the grabbed picture has the scheme's background
        // behind the fields.
        struct Page : QWidget {
            void paintEvent(QPaintEvent*) override {
                QPainter(this).fillRect(rect(), DesignTokens::shared().color(ColorRole::surface));
            }
        } page;
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(16);
        // The last text has 17 lines, counting the empty one after the final line feed.
        const QStringList texts = {QString(), QStringLiteral("Bonjour\u00A0!\nPeux-tu résumer le rapport ?"),
                                   QStringLiteral("Une ligne de plus, encore une ligne.\n").repeated(16)};
        for (const QString& text : texts) {
            auto* view = new ComposerTextView(&page);
            // All three fields get the placeholder, but it is visible only in the one whose text
            // is empty.
            view->setPlaceholderText(
                QStringLiteral("Écris ton message — / pour les commandes, @ pour un modèle"));
            view->setText(text);
            column->addWidget(view);
        }
        column->addStretch(1);
        page.resize(480, 420);
        page.show();
        // The second pass lets the heights measured during the first reach the layout before it is
        // checked and grabbed.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(test::soundLayout(page));
        const QImage image = page.grab().toImage();
        ASSERT_FALSE(image.isNull());
        // Creates the missing parent folders too, and also succeeds when the folder already
        // exists.
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        // The macro must expand to a string literal, because it is joined to the file name at
        // compile time.
        const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/composer-text-%1.png")
                                 .arg(scheme == ColorScheme::dark ? "dark" : "light");
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
    // The design tokens are shared by the whole process, so the light scheme is put back for the
    // tests that follow.
    DesignTokens::shared().setColorScheme(ColorScheme::light);
}
