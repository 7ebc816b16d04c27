// The folder tree on real folders: the home as root with the computer's volumes, nodes filled
// on expansion, paths selected through the tree, and folders made, renamed and removed while
// it is shown.
#include "launcher/foldertree.h"

#include "tests/support/tempdir.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace palora::launcher {
namespace {

namespace fs = std::filesystem;

QString Q(const fs::path &path) { return QString::fromStdString(path.string()); }

QStringList ChildTexts(const QTreeWidgetItem *node) {
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

QTreeWidgetItem *ChildNamed(QTreeWidgetItem *node, const QString &text) {
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// A tree whose home is a temporary folder holding `folders`.
class FolderTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldHome = qgetenv("HOME");
        fs::create_directories(m_dir / "home");
        qputenv("HOME", QFile::encodeName(home()));
    }
    void TearDown() override { qputenv("HOME", m_oldHome); }

    QString home() const { return Q(m_dir / "home"); }
    QString folder(const std::string &relative) const { return Q(m_dir / relative); }
    void makeFolders(std::initializer_list<const char *> relatives) const {
        for (const char *relative : relatives)
            fs::create_directories(m_dir / relative);
    }

    test::TempDir m_dir;
    QByteArray m_oldHome;
};

TEST_F(FolderTreeTest, TheHomeIsTheRootWithTheComputerFirstAndItsFoldersSortedIgnoringCase) {
    makeFolders({"home/beta", "home/Alpha", "home/.hidden", "home/gamma/inner"});
    test::WriteBytes(m_dir / "home" / "a file.txt", "not a folder");
    TFolderTree tree;
    // Linux has neither a network neighbourhood nor a recycle bin node to offer.
    tree.setFolderOptions(TFolderTree::foNetworkNeighborhood | TFolderTree::foRecycleBin |
                          TFolderTree::foVirtualFirst);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    tree.setActive(true);

    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    EXPECT_EQ(TFolderTree::nodePath(root), home());
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->child(0), tree.computerNode());
    EXPECT_TRUE(tree.computerNode()->isExpanded());
    EXPECT_EQ(ChildTexts(root).mid(1), (QStringList{".hidden", "Alpha", "beta", "gamma"}));
    ASSERT_GE(tree.computerNode()->childCount(), 1);
    EXPECT_EQ(TFolderTree::nodePath(tree.computerNode()->child(0)), QStringLiteral("/"));

    tree.setCurrentItem(tree.computerNode());
    EXPECT_EQ(tree.SelectedPath(), QString()) << "the computer node has no folder";
    tree.setCurrentItem(root);
    EXPECT_EQ(tree.SelectedPath(), home());

    tree.setActive(false);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_EQ(tree.SelectedPath(), QString());
}

TEST_F(FolderTreeTest, NodesAreFilledOnlyWhenExpandedAndShowWhetherTheyHoldFolders) {
    makeFolders({"home/outer/middle/inner", "home/empty"});
    test::WriteBytes(m_dir / "home" / "empty" / "file", "x");
    TFolderTree tree;
    tree.setActive(true);
    QTreeWidgetItem *outer = ChildNamed(tree.topLevelItem(0), QStringLiteral("outer"));
    QTreeWidgetItem *empty = ChildNamed(tree.topLevelItem(0), QStringLiteral("empty"));
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(outer->childCount(), 0) << "not read before it is expanded";
    EXPECT_EQ(outer->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_NE(empty->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

    outer->setExpanded(true);
    ASSERT_EQ(ChildTexts(outer), QStringList{"middle"});
    EXPECT_EQ(outer->child(0)->childCount(), 0);
    EXPECT_EQ(outer->child(0)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
}

TEST_F(FolderTreeTest, SelectPathReachesTheDeepestExistingFolder) {
    makeFolders({"tree/Case/deep", "tree/case", "tree/plain/deeper/deepest"});
    const QString base = folder("tree");
    const struct {
        QString path;
        QString selected; // empty: no node answered
    } cases[] = {
        {base + "/plain/deeper/deepest", base + "/plain/deeper/deepest"},
        {base + "/plain/deeper/", base + "/plain/deeper"},
        {base + "/plain//deeper/./deepest/..", base + "/plain/deeper"},
        {base + "/plain/missing/deepest", base + "/plain"},
        {base + "/Case/deep", base + "/Case/deep"},
        {base + "/case", base + "/case"},
        {home(), home()},
        {QStringLiteral("/"), QStringLiteral("/")},
    };
    TFolderTree tree;
    tree.setActive(true);
    for (const auto &c : cases) {
        QTreeWidgetItem *node = tree.SelectPath(c.path);
        ASSERT_NE(node, nullptr) << c.path.toStdString();
        EXPECT_EQ(TFolderTree::nodePath(node), c.selected) << c.path.toStdString();
        EXPECT_EQ(tree.SelectedPath(), c.selected) << c.path.toStdString();
        for (QTreeWidgetItem *up = node->parent(); up != nullptr; up = up->parent())
            EXPECT_TRUE(up->isExpanded()) << c.path.toStdString();
    }
    // Nothing to find for an empty or relative path; the selection stays.
    for (const QString &path : {QString(), QStringLiteral("tree/plain")}) {
        EXPECT_EQ(tree.SelectPath(path), nullptr) << path.toStdString();
        EXPECT_EQ(tree.SelectedPath(), QStringLiteral("/"));
    }
}

TEST_F(FolderTreeTest, EverySelectionChangeIsReported) {
    makeFolders({"one", "two"});
    TFolderTree tree;
    tree.setActive(true);
    QSignalSpy changes(&tree, &TFolderTree::OnChange);
    tree.SelectPath(folder("one"));
    tree.SelectPath(folder("two"));
    tree.SelectPath(folder("two"));
    EXPECT_EQ(changes.count(), 2);
    tree.setCurrentItem(tree.topLevelItem(0));
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(FolderTreeTest, FoldersMadeRenamedAndRemovedWhileShownAreFollowed) {
    makeFolders({"watched/b", "watched/chosen/inner"});
    const QString watched = folder("watched");
    TFolderTree tree;
    tree.setActive(true);
    QTreeWidgetItem *node = tree.SelectPath(watched);
    ASSERT_NE(node, nullptr);
    node->setExpanded(true);
    ASSERT_EQ(ChildTexts(node), (QStringList{"b", "chosen"}));

    ASSERT_TRUE(QDir(watched).mkdir(QStringLiteral("A")));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return ChildTexts(node) == QStringList{"A", "b", "chosen"};
    })) << ChildTexts(node).join(',').toStdString();

    ASSERT_TRUE(QDir(watched).rename(QStringLiteral("A"), QStringLiteral("c")));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return ChildTexts(node) == QStringList{"b", "c", "chosen"};
    })) << ChildTexts(node).join(',').toStdString();

    // The chosen folder goes: the choice moves up to its parent, and is reported.
    ASSERT_NE(tree.SelectPath(watched + "/chosen/inner"), nullptr);
    QSignalSpy changes(&tree, &TFolderTree::OnChange);
    ASSERT_TRUE(QDir(watched + "/chosen").removeRecursively());
    // The notices of the two folders may come in either order, in one batch or two.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return ChildTexts(node) == QStringList{"b", "c"} && tree.SelectedPath() == watched;
    })) << ChildTexts(node).join(',').toStdString();
    EXPECT_EQ(tree.SelectedPath(), watched);
    EXPECT_GE(changes.count(), 1);
}

// A folder appearing beside the chosen one (or beside a folder above it) re-sorts the rows; the
// choice stays where the user put it, and is not told again (the installer would overwrite the
// folder typed beside the tree with it).
TEST_F(FolderTreeTest, AFolderMadeWhileAnotherIsChosenKeepsTheChoice) {
    makeFolders({"top/b/inner"});
    TFolderTree tree;
    tree.setActive(true);
    const QString inner = folder("top/b/inner");
    ASSERT_NE(tree.SelectPath(inner), nullptr);
    QSignalSpy changes(&tree, &TFolderTree::OnChange);
    for (const char *made : {"top/a", "top/b/a"}) {
        SCOPED_TRACE(made);
        ASSERT_TRUE(QDir().mkpath(folder(made)));
        const QString parent = QFileInfo(folder(made)).path();
        tree.refreshFolder(parent); // as the notice of the change does
        EXPECT_EQ(tree.SelectedPath(), inner);
        EXPECT_EQ(changes.count(), 0);
    }
}

TEST_F(FolderTreeTest, AFolderGoneBeforeANoticeArrivedSelectsItsParent) {
    makeFolders({"parent/gone"});
    TFolderTree tree;
    tree.setActive(true);
    ASSERT_NE(tree.SelectPath(folder("parent")), nullptr);
    tree.SelectPath(folder("parent"))->setExpanded(true);
    ASSERT_TRUE(QDir(folder("parent/gone")).removeRecursively());
    // No event has been processed since, so the node is still there when asked for.
    EXPECT_EQ(tree.SelectPath(folder("parent/gone")), nullptr);
    EXPECT_EQ(tree.SelectedPath(), folder("parent"));
    EXPECT_EQ(tree.currentItem()->childCount(), 0);
}

TEST_F(FolderTreeTest, DisplayModeChangesTheTextsButNotThePaths) {
    makeFolders({"home/MiXed"});
    const struct {
        TFolderTree::TDisplayMode mode;
        const char *text;
    } cases[] = {{TFolderTree::TDisplayMode::dmUppercase, "MIXED"},
                 {TFolderTree::TDisplayMode::dmLowercase, "mixed"},
                 {TFolderTree::TDisplayMode::dmAsis, "MiXed"}};
    TFolderTree tree;
    tree.setActive(true);
    for (const auto &c : cases) {
        tree.setDisplayMode(c.mode);
        QTreeWidgetItem *node = tree.SelectPath(home() + "/MiXed");
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(0), QString::fromLatin1(c.text));
        EXPECT_EQ(tree.SelectedPath(), home() + "/MiXed");
    }
    // Nodes made while a mode is set take it too.
    tree.setActive(false);
    tree.setDisplayMode(TFolderTree::TDisplayMode::dmUppercase);
    tree.setActive(true);
    EXPECT_NE(ChildNamed(tree.topLevelItem(0), QStringLiteral("MIXED")), nullptr);
}

} // namespace
} // namespace palora::launcher
