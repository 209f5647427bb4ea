// Qt's own file dialog, where the desktop offers none, speaks the application's language: a folder is
// a « Dossier », sizes and dates are written in fr_CA, whatever the system's locale says.
#include "chat/OpenFilesDialog.h"
#include "support/QStringPrinter.h"
#include "support/TestSupport.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace parlane;
using parlane::test::patience;

TEST(FileDialogLocale, QtsOwnDialogListsKindsSizesAndDatesInFrench) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Photos")));
    QFile notes(folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray(2560, 'x'));
    notes.close();
    // Set once the writing is over: closing a written file stamps it again.
    const QDateTime modified(QDate(2026, 12, 18), QTime(9, 40));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    ASSERT_TRUE(notes.setFileTime(modified, QFileDevice::FileModificationTime));
    notes.close();

    QWidget parent;
    parent.show();
    QFileDialog* dialog = openFilesDialog(&parent, QStringLiteral("Joindre des fichiers"), folder.path(), {});
    ASSERT_NE(dialog, nullptr);
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* files = view->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->rowCount(view->rootIndex()) == 2; }, patience(5000)));
    const auto cell = [&](const QString& name, int column) {
        for (int row = 0; row < files->rowCount(view->rootIndex()); ++row) {
            if (files->index(row, 0, view->rootIndex()).data().toString() == name) {
                return files->index(row, column, view->rootIndex()).data().toString();
            }
        }
        return QStringLiteral("(no row %1)").arg(name);
    };
    const QLocale french(QLocale::French, QLocale::Canada);
    EXPECT_EQ(cell(QStringLiteral("Photos"), 2), QStringLiteral("Dossier"));
    EXPECT_EQ(cell(QStringLiteral("notes.txt"), 1), french.formattedDataSize(2560));
    EXPECT_EQ(cell(QStringLiteral("notes.txt"), 3), french.toString(modified, QLocale::ShortFormat));
    dialog->reject();
}
