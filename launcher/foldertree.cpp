/*
 * Shows folders as a tree whose rows are read from disk when they are needed, and keeps them in
 * step with the disk while the tree is active. The home folder is the top row; under it stand its
 * subfolders and the computer row, which holds the mounted volumes. Filling a row lists its
 * subfolders once and marks it filled; filled folders are watched, and a timer looks for volumes
 * that come or go. These refreshes hold OnChange back unless they leave a different folder chosen.
 */
#include "launcher/foldertree.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QSet>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QSysInfo>

#include <algorithm>

namespace palora::launcher {

namespace {

// NameRole keeps the name in its own case, since the text shown may be upper or lower case.
// FilledRole tells a folder that was read and found empty from one not read yet.
enum Role { PathRole = Qt::UserRole, NameRole, KindRole, FilledRole };

constexpr int VolumePollMs = 3000;

// The root already ends in a slash, so "/" and "usr" give "/usr" and not "//usr". SelectPath
// compares paths as plain text and depends on this one spelling.
QString ChildPath(const QString &folder, const QString &name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Stops at the first hit, which is enough to decide on an expand mark without listing the whole
// folder.
bool HasSubfolders(const QString &path) {
    QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    return it.hasNext();
}

// Subfolders, hidden ones and links to folders included.
QStringList Subfolders(const QString &path) {
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

struct Volume {
    QString path;
    QString name;
};

// Mounted volumes that are folders ("/" first), each once; a label goes before the mount point.
QList<Volume> MountedVolumes() {
    QList<Volume> volumes;
    QSet<QString> seen;
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
        const QString root = storage.rootPath();
        if (!storage.isValid() || !storage.isReady() || seen.contains(root) ||
            !QFileInfo(root).isDir())
            continue;
        seen.insert(root);
        const QString label = storage.name();
        volumes.append({root, label.isEmpty() ? root : label + QStringLiteral(" (") + root + ')'});
    }
    // refreshVolumeRows walks the volumes and the existing rows side by side and relies on this
    // order.
    std::sort(volumes.begin(), volumes.end(),
              [](const Volume &a, const Volume &b) { return a.path < b.path; });
    return volumes;
}

// Case decides only between names that are otherwise equal, so "Doc" and "doc" stand next to each
// other in a fixed order.
int CompareTexts(const QString &a, const QString &b) {
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded : QString::compare(a, b, Qt::CaseSensitive);
}

bool IsFilled(const QTreeWidgetItem *node) { return node->data(0, FilledRole).toBool(); }

// A node counts as containing itself, and a null node is contained in nothing. Callers that mean
// only the descendants test for equality as well.
bool Contains(const QTreeWidgetItem *ancestor, const QTreeWidgetItem *node) {
    for (; node != nullptr; node = node->parent())
        if (node == ancestor)
            return true;
    return false;
}

} // namespace

TFolderTree::TFolderTree(QWidget *parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(false);
    setIndentation(19);
    // The column grows with its widest row instead of stretching to the view, so deep rows can be
    // reached by scrolling sideways.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    connect(this, &QTreeWidget::itemExpanded, this, &TFolderTree::expandNode);
    // Told once the row is selected: a mouse press makes a row current before it selects it,
    // and the choice is read from the selection.
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TFolderTree::tellChoice);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &TFolderTree::doubleClicked);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &TFolderTree::refreshFolder);
    m_volumePoll.setInterval(VolumePollMs);
    connect(&m_volumePoll, &QTimer::timeout, this, &TFolderTree::refreshVolumes);
}

TFolderTree::~TFolderTree() {
    // The window that listens to the selection may be half destroyed already.
    const QSignalBlocker quiet(this);
    setActive(false);
}

// Switching off deletes every row, so node pointers handed out earlier are dead afterwards.
// Switching on builds the tree anew from the disk, with nothing carried over from the last time.
void TFolderTree::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        build();
        m_volumePoll.start();
        return;
    }
    m_volumePoll.stop();
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    // Reset before clear() deletes the row, so that code reached through a signal during the clear
    // finds no computer row instead of a dying one.
    m_computer = nullptr;
    clear();
}

bool TFolderTree::isActive() const { return m_active; }

void TFolderTree::setFolderOptions(FolderOptions options) { m_options = options; }

TFolderTree::FolderOptions TFolderTree::folderOptions() const { return m_options; }

// Texts are made again from NameRole, not from what is shown, so going back to dmAsis restores the
// original case.
void TFolderTree::setDisplayMode(TDisplayMode mode) {
    m_displayMode = mode;
    QTreeWidgetItemIterator it(this);
    for (; *it != nullptr; ++it)
        applyText(*it);
}

TFolderTree::TDisplayMode TFolderTree::displayMode() const { return m_displayMode; }

// The computer row stores no path, so it gives an empty string just as a null node does. nodeKind,
// in contrast, needs a node.
QString TFolderTree::nodePath(const QTreeWidgetItem *node) {
    return node == nullptr ? QString() : node->data(0, PathRole).toString();
}

TFolderTree::NodeKind TFolderTree::nodeKind(const QTreeWidgetItem *node) {
    return static_cast<NodeKind>(node->data(0, KindRole).toInt());
}

QTreeWidgetItem *TFolderTree::computerNode() const { return m_computer; }

void TFolderTree::applyText(QTreeWidgetItem *node) const {
    const QString name = node->data(0, NameRole).toString();
    switch (m_displayMode) {
    case TDisplayMode::dmAsis: node->setText(0, name); break;
    case TDisplayMode::dmUppercase: node->setText(0, name.toUpper()); break;
    case TDisplayMode::dmLowercase: node->setText(0, name.toLower()); break;
    }
}

void TFolderTree::build() {
    const QString home = QDir::homePath();
    auto *root = new QTreeWidgetItem(this);
    root->setData(0, PathRole, home);
    // A home of "/" has no file name, so the whole path serves as its name.
    const QString homeName = QFileInfo(home).fileName();
    root->setData(0, NameRole, homeName.isEmpty() ? home : homeName);
    root->setData(0, KindRole, int(NodeKind::Desktop));
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
    applyText(root);

    m_computer = new QTreeWidgetItem(root);
    const QString host = QSysInfo::machineHostName();
    m_computer->setData(0, NameRole, host.isEmpty() ? QStringLiteral("Computer") : host);
    m_computer->setData(0, KindRole, int(NodeKind::Computer));
    m_computer->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
    applyText(m_computer);
    // Needs the computer row to exist, as the volumes become its children. populate skips that
    // row, so this is the one way it gets any.
    refreshVolumes();

    // Filling the home before opening it means the expansion signal finds it filled and does
    // nothing more. The sort in here also moves the computer row into its place among the folders.
    populate(root);
    root->setExpanded(true);
    m_computer->setExpanded(true);
}

void TFolderTree::refreshVolumes() {
    refreshQuietly([this] { refreshVolumeRows(); });
}

// Brings the volume rows up to date in two passes: the first drops or resets existing rows, the
// second inserts missing ones. Rows that still match are left alone, so their opened subfolders
// survive the regular poll.
void TFolderTree::refreshVolumeRows() {
    if (m_computer == nullptr)
        return;
    const QList<Volume> volumes = MountedVolumes();
    // Runs backwards because removing a row shifts the ones after it, which have been visited by
    // then.
    for (int i = m_computer->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *node = m_computer->child(i);
        const auto mounted = std::find_if(volumes.begin(), volumes.end(), [&](const Volume &v) {
            return v.path == nodePath(node);
        });
        if (mounted == volumes.end()) {
            removeNode(node);
        } else if (mounted->name != node->data(0, NameRole).toString()) {
            // Another medium in the same place: what was listed belongs to the old one.
            node->setExpanded(false);
            // A choice below this volume moves up to the volume row before the rows under it are
            // deleted.
            if (Contains(node, currentItem()) && currentItem() != node)
                setCurrentItem(node);
            qDeleteAll(node->takeChildren());
            // Without this reset populate would take the volume as already listed and never read
            // the new medium.
            node->setData(0, FilledRole, false);
            node->setData(0, NameRole, mounted->name);
            node->setChildIndicatorPolicy(HasSubfolders(mounted->path)
                                              ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
            applyText(node);
        }
    }
    // Both sides are in path order, so a mismatch means the volume is missing here. With rows "/",
    // "/c" and volumes "/", "/b", "/c", position 1 holds "/c", so "/b" goes in there and "/c"
    // matches at position 2.
    int position = 0;
    for (const Volume &volume : volumes) {
        QTreeWidgetItem *node =
            position < m_computer->childCount() ? m_computer->child(position) : nullptr;
        if (node == nullptr || nodePath(node) != volume.path) {
            node = new QTreeWidgetItem;
            node->setData(0, PathRole, volume.path);
            node->setData(0, NameRole, volume.name);
            node->setData(0, KindRole, int(NodeKind::Folder));
            node->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
            node->setChildIndicatorPolicy(HasSubfolders(volume.path)
                                              ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
            applyText(node);
            m_computer->insertChild(position, node);
        }
        ++position;
    }
    syncWatches();
}

// Appends the row without sorting it in; callers sort once after adding. The row starts unfilled,
// and only the expand mark hints at what is below.
QTreeWidgetItem *TFolderTree::addFolder(QTreeWidgetItem *parent, const QString &path,
                                        const QString &name) {
    auto *node = new QTreeWidgetItem(parent);
    node->setData(0, PathRole, path);
    node->setData(0, NameRole, name);
    node->setData(0, KindRole, int(NodeKind::Folder));
    const QFileInfo info(path);
    QIcon icon =
        style()->standardIcon(info.isSymLink() ? QStyle::SP_DirLinkIcon : QStyle::SP_DirClosedIcon);
    // The open folder marks the chosen node.
    icon.addPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
    node->setIcon(0, icon);
    node->setChildIndicatorPolicy(HasSubfolders(path)
                                      ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    applyText(node);
    return node;
}

// Lists a folder's subfolders the first time it is needed and returns at once on later calls, so
// SelectPath and the expansion signal can both call it freely.
void TFolderTree::populate(QTreeWidgetItem *node) {
    if (IsFilled(node) || nodeKind(node) == NodeKind::Computer)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    const QString path = nodePath(node);
    for (const QString &name : Subfolders(path))
        addFolder(node, ChildPath(path, name), name);
    // Set even when nothing was found: an empty folder is then not read again at each call, and
    // syncWatches watches it for subfolders that appear later.
    node->setData(0, FilledRole, true);
    if (node->childCount() == 0)
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    sortChildren(node);
    setUpdatesEnabled(updates);
    QApplication::restoreOverrideCursor();
    syncWatches();
}

void TFolderTree::expandNode(QTreeWidgetItem *node) { populate(node); }

void TFolderTree::sortChildren(QTreeWidgetItem *node) {
    // Taking the rows out loses the choice when it lies among them: it is put back after.
    QTreeWidgetItem *chosen =
        Contains(node, currentItem()) && currentItem() != node ? currentItem() : nullptr;
    const bool chosenSelected = chosen != nullptr && chosen->isSelected();
    QList<QTreeWidgetItem *> children = node->takeChildren();
    std::stable_sort(children.begin(), children.end(),
                     [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
                         const bool aFolder = nodeKind(a) == NodeKind::Folder;
                         const bool bFolder = nodeKind(b) == NodeKind::Folder;
                         // Rows that are not plain folders go first, which keeps the computer row
                         // above the home's subfolders whatever its name.
                         if (aFolder != bFolder)
                             return bFolder;
                         return CompareTexts(a->text(0), b->text(0)) < 0;
                     });
    node->addChildren(children);
    if (chosen != nullptr) {
        setCurrentItem(chosen);
        // Making a row current also selects it. A row that was current but not selected has to be
        // unselected again, or SelectedPath would report a choice nobody made.
        chosen->setSelected(chosenSelected);
    }
}

void TFolderTree::removeNode(QTreeWidgetItem *node) {
    // The selection moves up to the parent instead of jumping to a neighbour; it is set again
    // after the removal, which may have moved the current row or cleared the selection.
    QTreeWidgetItem *parent = node->parent();
    // Asked before the delete, while the walk up from the current row can still meet this node. A
    // choice deep inside the removed branch counts too.
    const bool heldChoice = Contains(node, currentItem());
    if (heldChoice && parent != nullptr)
        setCurrentItem(parent);
    delete node;
    if (heldChoice && parent != nullptr) {
        setCurrentItem(parent);
        parent->setSelected(true);
    }
}

// Compares a listed folder with the disk and changes only the differences, so rows that remain
// keep their own subtrees. For a folder not yet listed just the expand mark is renewed; its
// content is read when it is filled.
void TFolderTree::merge(QTreeWidgetItem *node) {
    const QString path = nodePath(node);
    if (!IsFilled(node)) {
        node->setChildIndicatorPolicy(HasSubfolders(path)
                                          ? QTreeWidgetItem::ShowIndicator
                                          : QTreeWidgetItem::DontShowIndicatorWhenChildless);
        return;
    }
    const QStringList onDisk = Subfolders(path);
    const QSet<QString> present(onDisk.begin(), onDisk.end());
    QSet<QString> listed;
    for (int i = node->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *child = node->child(i);
        // The computer row is a child of the home but no folder on disk. Without this test it
        // would be removed as missing at the first change in the home.
        if (nodeKind(child) != NodeKind::Folder)
            continue;
        const QString name = child->data(0, NameRole).toString();
        if (present.contains(name))
            listed.insert(name);
        else
            removeNode(child);
    }
    bool added = false;
    for (const QString &name : onDisk) {
        if (listed.contains(name))
            continue;
        addFolder(node, ChildPath(path, name), name);
        added = true;
    }
    // Removals leave the order intact, so only added rows, which were appended at the end, call
    // for a sort.
    if (added)
        sortChildren(node);
    if (node->childCount() == 0)
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Rows come and go as the disk changes, and the selection with them. What the user chose is
// told again only when the refresh left another folder chosen: a folder typed meanwhile beside
// the tree must not be overwritten by the same choice re-selected.
void TFolderTree::refreshQuietly(const std::function<void()> &refresh) {
    {
        const QScopedValueRollback<bool> quiet(m_refreshing, true);
        refresh();
    }
    // Stands outside the block because tellChoice does nothing while m_refreshing is set. If the
    // chosen "/a/b" was deleted, the choice is now "/a", differs from the path last told, and is
    // told once.
    if (SelectedPath() != m_toldPath)
        tellChoice();
}

void TFolderTree::tellChoice() {
    if (m_refreshing)
        return;
    // Stored before the signal goes out, so a refresh started by a listener compares against the
    // choice being told and not the one before.
    m_toldPath = SelectedPath();
    emit OnChange();
}

void TFolderTree::refreshFolder(const QString &folder) {
    refreshQuietly([this, folder] { refreshFolderRows(folder); });
}

void TFolderTree::refreshFolderRows(const QString &folder) {
    if (!m_active)
        return;
    // One folder can have several rows: a home of "/home/u" is the top row and may be listed again
    // below the volume "/". All of them are merged.
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it)
        if (nodePath(*it) == folder && nodeKind(*it) != NodeKind::Computer)
            nodes.append(*it);
    // A node's descendants have longer paths, so merging one never deletes another of these.
    for (QTreeWidgetItem *node : nodes)
        merge(node);
    syncWatches();
}

// Makes the watcher's list equal to the paths of the filled rows. It has to run after rows were
// filled, reset or removed; the computer row is never marked filled, so its empty path stays out.
void TFolderTree::syncWatches() {
    QSet<QString> wanted;
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it)
        if (IsFilled(*it))
            wanted.insert(nodePath(*it));
    const QStringList watched = m_watcher.directories();
    QStringList gone;
    // remove() returns true for a path already watched and takes it out of the set, so what is
    // left in wanted afterwards are the paths to add.
    for (const QString &path : watched)
        if (!wanted.remove(path))
            gone.append(path);
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);
    QStringList fresh;
    // A folder that has vanished cannot be watched. It is tried again at a later sync if its row
    // is still there.
    for (const QString &path : wanted)
        if (QFileInfo(path).isDir())
            fresh.append(path);
    if (!fresh.isEmpty())
        m_watcher.addPaths(fresh);
}

// The refresh may delete the row that was clicked, so node must not be used after it. A volume's
// parent is the computer row, whose empty path matches no folder row; a vanished volume is left to
// the poll.
void TFolderTree::doubleClicked(QTreeWidgetItem *node) {
    if (nodeKind(node) != NodeKind::Folder || QFileInfo(nodePath(node)).isDir())
        return;
    // The folder went without a notice reaching us: bring its parent up to date.
    if (QTreeWidgetItem *parent = node->parent(); parent != nullptr)
        refreshFolder(nodePath(parent));
}

// Opens the tree down to a path and chooses the deepest row found on the way. If "/a/b" has no row
// for "c", then "/a/b/c" chooses and returns the row of "/a/b", so a caller that needs the exact
// folder must compare nodePath with its path.
QTreeWidgetItem *TFolderTree::SelectPath(const QString &path) {
    if (!m_active || path.isEmpty() || !QDir::isAbsolutePath(path))
        return nullptr;
    const QString target = QDir::cleanPath(path);
    // The start is the home or the volume whose folder holds the path most closely.
    QList<QTreeWidgetItem *> starts{topLevelItem(0)};
    for (int i = 0; m_computer != nullptr && i < m_computer->childCount(); ++i)
        starts.append(m_computer->child(i));
    QTreeWidgetItem *node = nullptr;
    for (QTreeWidgetItem *start : starts) {
        const QString base = nodePath(start);
        // The added slash keeps "/home/u2" out of "/home/u". For "/home/u/docs" both "/" and
        // "/home/u" hold the path, and the longer one wins; at equal length the home stays, being
        // first in the list.
        const bool holds = target == base || base == QLatin1String("/") ||
                           target.startsWith(base + QLatin1Char('/'));
        if (holds && (node == nullptr || base.size() > nodePath(node).size()))
            node = start;
    }
    if (node == nullptr)
        return nullptr;
    // What is left after the start's path: "/docs/a" below "/home/u", or "usr/lib" below "/".
    // Skipping empty parts removes the difference of the leading slash.
    const QStringList parts =
        target.mid(nodePath(node).size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString sofar = nodePath(node);
    for (const QString &part : parts) {
        populate(node);
        sofar = ChildPath(sofar, part);
        QTreeWidgetItem *found = nullptr;
        for (int i = 0; i < node->childCount() && found == nullptr; ++i)
            if (nodePath(node->child(i)) == sofar)
                found = node->child(i);
        if (found == nullptr)
            break;
        node->setExpanded(true);
        node = found;
    }
    // The walk opened only the rows it passed through. A start that is a volume also needs the
    // computer row and the home open above it to be visible.
    for (QTreeWidgetItem *up = node->parent(); up != nullptr; up = up->parent())
        up->setExpanded(true);
    setCurrentItem(node);
    scrollToItem(node);
    // The row may be older than the disk. Refreshing its parent can delete it and move the choice
    // up, so null is returned instead of the node.
    if (!QFileInfo(nodePath(node)).isDir()) {
        if (QTreeWidgetItem *parent = node->parent(); parent != nullptr)
            refreshFolder(nodePath(parent));
        return nullptr;
    }
    return node;
}

// The current row counts as chosen only while it is selected. An empty string stands for no
// folder, which includes the computer row.
QString TFolderTree::SelectedPath() const {
    const QTreeWidgetItem *node = currentItem();
    if (node == nullptr || !node->isSelected() || nodeKind(node) == NodeKind::Computer)
        return QString();
    return nodePath(node);
}

} // namespace palora::launcher
