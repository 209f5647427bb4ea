// The modules loaded on first use (ModuleLibrary): found in the build's modules folder, their entries
// resolved by name, a missing module or entry answered with nothing; the PDF module shows a PDF and
// refuses other bytes.
#include "modules/MediaModule.h"
#include "modules/ModuleLibrary.h"
#include "modules/PdfModule.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace parlane;

namespace {

TEST(ModuleLibraryTest, EntriesResolveByNameAndMissingOnesGiveNothing) {
    for (const char* name : {"media", "pdf", "heif"}) {
        EXPECT_TRUE(QFileInfo(ModuleLibrary::folder() + QStringLiteral("/libparlane_") +
                              QString::fromLatin1(name) + QStringLiteral(".so"))
                        .isFile())
            << name;
    }
    EXPECT_NE(ModuleLibrary::resolve(QStringLiteral("media"), MediaModule::playbackEntry), nullptr);
    EXPECT_NE(ModuleLibrary::resolve(QStringLiteral("media"), MediaModule::recordingEntry), nullptr);
    EXPECT_NE(ModuleLibrary::resolve(QStringLiteral("pdf"), PdfModule::viewEntry), nullptr);
    EXPECT_EQ(ModuleLibrary::resolve(QStringLiteral("media"), "parlane_no_such_entry"), nullptr);
    EXPECT_EQ(ModuleLibrary::resolve(QStringLiteral("absent"), MediaModule::playbackEntry), nullptr);
    // Asked again, a missing module is not looked for anew, and a loaded one answers the same.
    EXPECT_EQ(ModuleLibrary::resolve(QStringLiteral("absent"), MediaModule::playbackEntry), nullptr);
    EXPECT_EQ(ModuleLibrary::resolve(QStringLiteral("pdf"), PdfModule::viewEntry),
              ModuleLibrary::resolve(QStringLiteral("pdf"), PdfModule::viewEntry));
}

TEST(ModuleLibraryTest, ThePdfModuleShowsAPdfAndRefusesOtherBytes) {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Une page"));
    }
    const QString other = folder.filePath(QStringLiteral("faux.pdf"));
    QFile fake(other);
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("%PDF-1.7 rien de lisible");
    fake.close();
    QWidget parent;
    QWidget* view = PdfModule::view(pdf, &parent);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), &parent);
    EXPECT_EQ(PdfModule::view(other, &parent), nullptr);
}

} // namespace
