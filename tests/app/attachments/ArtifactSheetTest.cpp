// The artifact sheet against the devserver's artifacts: states, actions, previews by kind, and what
// the model wrote kept from running or landing where it should not.
#include "AttachmentFixture.h"

#include "Fault.h"

#include "chat/ArtifactPreview.h"
#include "chat/ArtifactSheet.h"
#include "chat/DelimitedTableView.h"
#include "chat/JSONOutlineModel.h"
#include "design/EmptyStateView.h"
#include "design/PlainText.h"
#include "rendering/CodeBlockView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

// Opens artifact sheets against the devserver and checks what they show, copy, save and open. The
// services handed to a sheet are lambdas that record toasts, questions, opened files and saves in
// the fixture's lists, so a test acts on the sheet and then reads the lists. Tests that need a
// sheet call open() first, then wait for the answer, most often through loaded(), before looking
// at the body. Those on preview kinds and JSON text call the functions directly and need no sheet.
class ArtifactSheetTest : public AttachmentFixture {
protected:
    ArtifactSheet::Services services() {
        // The members are filled by position, so the order here must follow the declaration of
        // Services. The lambdas capture this: a sheet must not call them once the fixture is gone.
        return ArtifactSheet::Services{
            environment->api(),
            [this](const QString& text, bool isError) {
                shown.append({text, isError});
            },
            files().copyFolder(),
            [this](QWidget*, const QString& question) {
                // Recorded before the answer is given, so a refused question counts as well.
                questions.append(question);
                return confirmAnswer;
            },
            [this](const QUrl& file) {
                openedFiles.append(file);
                return true;
            },
            [this](QWidget*, const QByteArray& data, const QString& name, const QString& type) {
                saved.append({name, data});
                // Grows in step with saved, so the last entries of both lists describe the same
                // save.
                savedTypes.append(type);
            }};
    }
    // The sheet of `id`, loaded.
    ArtifactSheet* loaded(const QString& id) {
        ArtifactSheet* sheet = ArtifactSheet::open(services(), id, host.get());
        // Ends on either outcome, so this serves failing artifacts too and the caller must check
        // which one came. It is EXPECT because a fatal gtest assertion cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(waitFor([&] { return sheet->artifact() || sheet->error(); })) << id.toStdString();
        // Lets events already posted be handled before a test examines the body.
        QApplication::processEvents();
        return sheet;
    }

    // Each toast's text with its isError flag.
    QList<std::pair<QString, bool>> shown;
    QStringList questions;
    // Read anew at each question, so a test can change the answer between two calls on the same
    // sheet.
    bool confirmAnswer = true;
    QList<QUrl> openedFiles;
    QList<std::pair<QString, QByteArray>> saved;
    QStringList savedTypes;
};

TEST_F(ArtifactSheetTest, LoadsThenShowsTheArtifactOrWhyNot) {
    open();
    // Opened directly instead of through loaded(), because the checks down to the wait are about
    // the sheet before its answer has come.
    ArtifactSheet* sheet = ArtifactSheet::open(services(), u"art_python"_s, host.get());
    EXPECT_EQ(sheet->titleLabel()->text(), u"Artefact"_s);
    EXPECT_TRUE(sheet->subtitleLabel()->text().isEmpty());
    EXPECT_TRUE(sheet->copyButton()->isHidden());
    EXPECT_FALSE(sheet->closeButton()->isHidden());
    EXPECT_TRUE(sheet->isModal() || sheet->windowModality() == Qt::WindowModal);
    ASSERT_TRUE(waitFor([&] { return sheet->artifact().has_value(); }));
    EXPECT_EQ(sheet->titleLabel()->text(), u"tri.py"_s);
    EXPECT_EQ(sheet->subtitleLabel()->text(), u"python · version 2"_s);
    EXPECT_FALSE(sheet->copyButton()->isHidden());
    EXPECT_TRUE(sheet->browserButton()->isHidden());
    // Python has no preview: the body holds the source in a single code block.
    EXPECT_EQ(sheet->preview(), nullptr);
    ASSERT_EQ(sheet->body()->findChildren<CodeBlockView*>().size(), 1);
    sheet->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"print(sorted([3, 1, 2]))\n"_s);
    EXPECT_EQ(shown.last(), std::make_pair(u"Artefact copié"_s, false));
    sheet->saveToFile();
    // The extension is added to the title even when the title already ends with it, so tri.py is
    // saved as tri.py.py.
    EXPECT_EQ(saved.last(), std::make_pair(u"tri.py.py"_s, QByteArray("print(sorted([3, 1, 2]))\n")));
    sheet->closeButton()->click();

    // Without content it used to spin for ever.
    server.state().script("/api/artifacts/art_absent", devserver::Fault::serverError(404, "req_404"));
    // Two different causes must end in the same view: art_empty gets no scripted fault, while
    // art_absent is answered with a 404.
    for (const char* id : {"art_empty", "art_absent"}) {
        ArtifactSheet* failed = loaded(QString::fromLatin1(id));
        ASSERT_TRUE(failed->error().has_value()) << id;
        auto* empty = qobject_cast<EmptyStateView*>(failed->body());
        ASSERT_NE(empty, nullptr) << id;
        EXPECT_EQ(empty->titleLabel()->text(), u"Artefact indisponible"_s);
        // The heading stays the generic one of the loading state, since no artifact came to give a
        // title.
        EXPECT_EQ(failed->titleLabel()->text(), u"Artefact"_s);
        EXPECT_TRUE(failed->copyButton()->isHidden());
        failed->reject();
    }
}

TEST_F(ArtifactSheetTest, OpensWebKindsInTheBrowserOnlyAfterAskingAndFromThePrivateFolder) {
    open();
    ArtifactSheet* page = loaded(u"art_html"_s);
    ASSERT_FALSE(page->browserButton()->isHidden());
    EXPECT_EQ(page->browserButton()->toolTip(),
              PlainText::toolTip(u"Ouvre le fichier dans le navigateur par défaut"_s));
    // A refusal must still show the question, yet open nothing.
    confirmAnswer = false;
    page->openInBrowser();
    EXPECT_EQ(questions, QStringList{ArtifactSheet::browserQuestion()});
    EXPECT_TRUE(openedFiles.isEmpty());
    confirmAnswer = true;
    page->openInBrowser();
    page->openInBrowser();
    ASSERT_EQ(openedFiles.size(), 2);
    // Opening twice gives the same URL: the second call goes back to the same file name instead of
    // making a numbered copy.
    EXPECT_EQ(openedFiles[0], openedFiles[1]);
    const QFileInfo written(openedFiles[0].toLocalFile());
    // The file is named after the id, not the title: the same artifact is offered as "Page
    // d'accueil.html" when saved.
    EXPECT_EQ(written.fileName(), u"art_html.html"_s);
    // The folder is made canonical before the comparison, because the opened path has its symbolic
    // links resolved.
    EXPECT_EQ(written.absolutePath(), QFileInfo(files().copyFolder()).canonicalFilePath());
    page->reject();

    // An id that is no plain name writes nothing anywhere.
    ArtifactSheet* hostile = loaded(u"art_hostile_id"_s);
    // confirmAnswer is still true here, so what stops the opening is the id and not the user's
    // answer.
    hostile->openInBrowser();
    // Still the two openings of the page above; the refusal shows as an error toast instead.
    EXPECT_EQ(openedFiles.size(), 2);
    EXPECT_TRUE(shown.last().second);
    EXPECT_FALSE(QFileInfo::exists(QDir(files().copyFolder()).filePath(u"../x.html"_s)));
    hostile->reject();

    ArtifactSheet* diagram = loaded(u"art_mermaid"_s);
    EXPECT_EQ(diagram->browserButton()->toolTip(),
              PlainText::toolTip(u"Enregistre la source et l'ouvre avec l'application par défaut"_s));
    diagram->openInBrowser();
    EXPECT_TRUE(openedFiles.last().toLocalFile().endsWith(u"/art_mermaid.mmd"_s));
    diagram->reject();
}

TEST_F(ArtifactSheetTest, SavesUnderACleanedTitle) {
    open();
    struct Case {
        const char* id;
        const char* name;
        const char* type; // what the save dialog offers: the extension's declared type
    };
    // The ids art_react_jsx and art_react_JSX differ only by case but name two artifacts, one
    // saved as .jsx and the other as .tsx. The type is checked apart from the name: .html and .py
    // have their own, while .jsx, .tsx, .mmd and .txt are all offered as text/plain.
    for (const Case& c :
         {Case{"art_hostile_title", "a b.py", "text/x-python"},
          Case{"art_react_jsx", "Compteur.jsx", "text/plain"},
          Case{"art_react_JSX", "Compteur.tsx", "text/plain"},
          Case{"art_html", "Page d'accueil.html", "text/html"}, Case{"art_mermaid", "Flux.mmd", "text/plain"},
          Case{"art_latex_bare", "Formule nue.txt", "text/plain"}}) {
        ArtifactSheet* sheet = loaded(QString::fromLatin1(c.id));
        sheet->saveToFile();
        EXPECT_EQ(saved.last().first, QString::fromUtf8(c.name)) << c.id;
        EXPECT_EQ(savedTypes.last(), QString::fromLatin1(c.type)) << c.id;
        sheet->reject();
    }
}

TEST_F(ArtifactSheetTest, PreviewsFollowTheKind) {
    using Kind = ArtifactPreview::Kind;
    // Sets only the type and the language; the other fields keep their defaults, as the kind is
    // expected to follow from these two.
    const auto artifact = [](const QString& type, std::optional<QString> language) {
        Artifact value;
        value.type = type;
        value.language = std::move(language);
        return value;
    };
    struct Case {
        Artifact artifact;
        Kind kind;
    };
    // The first row shows the type winning over the language: svg with language json is still a
    // drawing. With the type code the language decides, whatever its case (MD, JSON, TSV). Case
    // does count for html: the type "HTML" without a language gives no preview, while "html" gives
    // the notice.
    const Case cases[] = {
        {artifact(u"svg"_s, u"json"_s), Kind::svg},
        {artifact(u"code"_s, u"MD"_s), Kind::markdown},
        {artifact(u"code"_s, u"JSON"_s), Kind::json},
        {artifact(u"JSON"_s, std::nullopt), Kind::json},
        {artifact(u"code"_s, u"csv"_s), Kind::table},
        {artifact(u"code"_s, u"TSV"_s), Kind::table},
        {artifact(u"code"_s, u"tex"_s), Kind::formula},
        {artifact(u"math"_s, std::nullopt), Kind::formula},
        {artifact(u"html"_s, u"html"_s), Kind::notice},
        {artifact(u"mermaid"_s, std::nullopt), Kind::notice},
        {artifact(u"python"_s, u"python"_s), Kind::none},
        {artifact(u"HTML"_s, std::nullopt), Kind::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArtifactPreview::kindOf(c.artifact), c.kind)
            << c.artifact.type.toStdString() << " " << c.artifact.language.value_or(u"-"_s).toStdString();
    }
    // A bare formula is put between $$ lines. One that already has delimiters, or is a whole LaTeX
    // document, must come back unchanged, or it would be delimited twice.
    EXPECT_EQ(ArtifactPreview::formulaMarkdown(u"E = mc^2"_s), u"$$\nE = mc^2\n$$"_s);
    for (const QString& kept : {u"$x$"_s, u"\\[x\\]"_s, u"\\begin{document}x"_s}) {
        EXPECT_EQ(ArtifactPreview::formulaMarkdown(kept), kept);
    }
}

TEST_F(ArtifactSheetTest, UntrustedDrawingsAreBoundedAndDataIsPreviewedWithinItsLimits) {
    open();
    ArtifactSheet* drawing = loaded(u"art_svg"_s);
    ASSERT_NE(drawing->preview(), nullptr);
    drawing->reject();
    // Over 2 MB, or unreadable: the source alone.
    for (const char* id : {"art_svg_huge", "art_svg_broken"}) {
        ArtifactSheet* sheet = loaded(QString::fromLatin1(id));
        // The artifact did load: only its preview is given up, which is not the error state of a
        // missing artifact.
        ASSERT_TRUE(sheet->artifact().has_value()) << id;
        EXPECT_EQ(sheet->preview(), nullptr) << id;
        EXPECT_EQ(sheet->body()->findChildren<CodeBlockView*>().size(), 1) << id;
        sheet->reject();
    }

    ArtifactSheet* data = loaded(u"art_json"_s);
    ASSERT_NE(data->preview(), nullptr);
    auto* tree = data->preview()->findChild<QTreeView*>(u"json-outline"_s);
    ASSERT_NE(tree, nullptr);
    QAbstractItemModel* outline = tree->model();
    // The outline has one top row for the whole document; its members are the children of that
    // row.
    const QModelIndex root = outline->index(0, 0);
    EXPECT_EQ(outline->data(root).toString(), u"objet · 3"_s);
    EXPECT_EQ(outline->data(root, Qt::AccessibleTextRole).toString(), u"racine, 3 éléments"_s);
    // Members sorted by name: actif, liste, nom.
    EXPECT_EQ(outline->data(outline->index(0, 0, root)).toString(), u"actif  true"_s);
    const QModelIndex list = outline->index(1, 0, root);
    EXPECT_EQ(outline->data(list).toString(), u"liste  tableau · 250"_s);
    EXPECT_TRUE(tree->isExpanded(list));
    // 200 of the 250 elements get a row, and one last row tells how many are left: 250 - 200 = 50,
    // so 201 rows. Rows count from 0, which puts the last real element at 199 and the summary at
    // 200.
    ASSERT_EQ(outline->rowCount(list), 201);
    EXPECT_EQ(outline->data(outline->index(199, 0, list)).toString(), u"[199]  199"_s);
    EXPECT_EQ(outline->data(outline->index(200, 0, list)).toString(),
              u"… 50 autres éléments (voir la source)"_s);
    EXPECT_EQ(outline->data(outline->index(2, 0, root)).toString(), u"nom  \"Parlane\""_s);
    data->reject();

    ArtifactSheet* table = loaded(u"art_csv"_s);
    // Without a preview this gives null, so the assertion below fails cleanly instead of the test
    // crashing.
    auto* grid = table->preview() != nullptr ? table->preview()->findChild<DelimitedTableView*>() : nullptr;
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->accessibleName(), u"Tableau de 2 lignes"_s);
    // The comma and the quotes belong to the cell: neither may split the row.
    EXPECT_EQ(grid->table()->model()->index(0, 1).data().toString(), u"Elle dit \"bonjour\", puis part"_s);
    EXPECT_EQ(grid->table()->model()->index(1, 1).data().toString(), u"a,b"_s);
    EXPECT_EQ(grid->notice(), nullptr);
    table->reject();
}

TEST_F(ArtifactSheetTest, LeafValuesReadAsTheirJSON) {
    struct Case {
        JSONValue value;
        const char* text;
    };
    // A whole number drops its decimal part, so 3.0 reads "3". A string is put between quotes, and
    // the quotes inside it are left as they are.
    for (const Case& c :
         {Case{JSONValue(3.0), "3"}, Case{JSONValue(0.5), "0.5"}, Case{JSONValue(true), "true"},
          Case{JSONValue(), "null"}, Case{JSONValue(u"dit \"oui\""_s), "\"dit \"oui\"\""}}) {
        EXPECT_EQ(JSONOutlineModel::leafText(c.value), QString::fromUtf8(c.text));
    }
    JSONOutlineModel empty(JSONValue(JSONValue::Array{}));
    EXPECT_EQ(empty.data(empty.index(0, 0)).toString(), u"tableau · 0"_s);
    // An empty array still has its top row, which counts 0 and has no children, not even a summary
    // row.
    EXPECT_EQ(empty.rowCount(empty.index(0, 0)), 0);
}

} // namespace
} // namespace parlane::test
