// Server ids as file names, the paths built from them, and the owner-only folder of local copies.
#include "platform/ConfinedPath.h"
#include "platform/OwnedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

mode_t modeOf(const QString& path) {
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 0777;
}

TEST(ConfinedPathTest, OnlyPlainIdsAreFileNames) {
    struct Case {
        QString id;
        bool safe;
    };
    const Case cases[] = {
        {u"att_up_1"_s, true}, {u"A-z_09"_s, true}, {QString(64, u'a'), true}, {QString(65, u'a'), false},
        {QString(), false},    {u"a/b"_s, false},   {u".."_s, false},          {u"x/../../y"_s, false},
        {u"a b"_s, false},     {u"é"_s, false},     {u"a\\b"_s, false},        {u"a.png"_s, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSafeFileId(c.id), c.safe) << c.id.toStdString();
    }
}

TEST(ConfinedPathTest, APathNeverLeavesItsFolder) {
    QTemporaryDir root;
    const QString folder = root.filePath(u"files"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(confinedPath(folder, u"att_1"_s),
              QDir(QFileInfo(folder).canonicalFilePath()).filePath(u"att_1"_s));
    for (const QString& name :
         {u""_s, u"."_s, u".."_s, u"a/b"_s, u"x/../../y"_s, u"../.config/autostart"_s}) {
        EXPECT_FALSE(confinedPath(folder, name).has_value()) << name.toStdString();
    }
    // A link planted under a good name would send the write elsewhere.
    ASSERT_TRUE(QFile::link(root.filePath(u"outside"_s), QDir(folder).filePath(u"planted"_s)));
    EXPECT_FALSE(confinedPath(folder, u"planted"_s).has_value());
    EXPECT_FALSE(confinedPath(root.filePath(u"missing"_s), u"att_1"_s).has_value());
}

TEST(ConfinedPathTest, TheCopyFolderIsTheOwnersAloneAndItsFilesToo) {
    QTemporaryDir root;
    const QString folder = root.filePath(u"copies"_s);
    ASSERT_TRUE(makeOwnedFolder(folder));
    EXPECT_EQ(modeOf(folder), 0700u);

    const std::optional<QString> written = writeOwnedFile(folder, u"page.html"_s, "<p>x</p>");
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(modeOf(*written), 0600u);
    QFile file(*written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "<p>x</p>");
    // Replacing keeps the mode; a name leaving the folder writes nothing.
    ASSERT_TRUE(writeOwnedFile(folder, u"page.html"_s, "<p>y</p>").has_value());
    EXPECT_EQ(modeOf(*written), 0600u);
    EXPECT_FALSE(writeOwnedFile(folder, u"../escape"_s, "x").has_value());
    EXPECT_FALSE(QFileInfo::exists(root.filePath(u"escape"_s)));

    emptyFolder(folder);
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(ConfinedPathTest, AFolderThatCannotBeTrustedTakesNothing) {
    QTemporaryDir root;
    // A link in the folder's place, pointing at a folder others could have prepared.
    const QString elsewhere = root.filePath(u"elsewhere"_s);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString linked = root.filePath(u"copies"_s);
    ASSERT_TRUE(QFile::link(elsewhere, linked));
    EXPECT_FALSE(makeOwnedFolder(linked));
    EXPECT_FALSE(writeOwnedFile(linked, u"a.html"_s, "x").has_value());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());

    // An open folder of this user is closed to others first.
    const QString open = root.filePath(u"open"_s);
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_TRUE(QFile::setPermissions(open, QFileDevice::Permissions(0x7755)));
    EXPECT_TRUE(makeOwnedFolder(open));
    EXPECT_EQ(modeOf(open), 0700u);
}

} // namespace
} // namespace parlane
