// A tree of the file system's folders for choosing where to install: the root, the user's home
// and the mounted volumes, filled only when a node is expanded, following folders that are
// made, removed or renamed while it is shown.
#pragma once

#include <QFileSystemWatcher>
#include <QString>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace palora::launcher {

// The nodes: the user's home is the root (kind `Desktop`); its first child is the computer
// (kind `Computer`, no folder of its own) holding "/" and every mounted volume; then come the
// home's own folders. Every other node is a folder (kind `Folder`). Linux has no network
// neighbourhood or recycle bin in its file system, so those options add no node.
class TFolderTree : public QTreeWidget {
    Q_OBJECT

public:
    enum FolderOption {
        foNetworkNeighborhood = 0x1,
        foRecycleBin = 0x2,
        foVirtualFirst = 0x4,
    };
    Q_DECLARE_FLAGS(FolderOptions, FolderOption)
    enum class TDisplayMode { dmAsis, dmUppercase, dmLowercase };
    enum class NodeKind { Folder = 0, Computer = 3, Desktop = 4 };

    explicit TFolderTree(QWidget *parent = nullptr);
    ~TFolderTree() override;

    // True builds the tree and starts watching; false stops watching and removes every node.
    void setActive(bool active);
    bool isActive() const;
    void setFolderOptions(FolderOptions options);
    FolderOptions folderOptions() const;
    // Node texts as the file system gives them, in upper case or in lower case; paths keep
    // their case.
    void setDisplayMode(TDisplayMode mode);
    TDisplayMode displayMode() const;

    // Selects the node of `path`, expanding nodes on the way; the deepest existing node when
    // a part is missing. Null, with the selection unchanged, for an empty or relative path;
    // "/" selects the root volume. Null too when the node found belongs to a folder that has
    // gone meanwhile (its parent is refreshed and selected instead).
    QTreeWidgetItem *SelectPath(const QString &path);
    // The selected node's folder; empty when nothing (or a node without a folder) is selected.
    QString SelectedPath() const;

    // The folder and kind of a node.
    static QString nodePath(const QTreeWidgetItem *node);
    static NodeKind nodeKind(const QTreeWidgetItem *node);
    // The node of the computer, holding the volumes; null while inactive.
    QTreeWidgetItem *computerNode() const;

    // Brings the computer's volumes up to date with what is mounted (also done every few
    // seconds while active, as mounts send no notice).
    void refreshVolumes();
    // Brings the children of every node showing `folder` up to date with the disk.
    void refreshFolder(const QString &folder);

signals:
    // The selection changed; SelectedPath() already answers with the new choice.
    void OnChange();

private:
    void build();
    void populate(QTreeWidgetItem *node);
    void expandNode(QTreeWidgetItem *node);
    void merge(QTreeWidgetItem *node);
    void sortChildren(QTreeWidgetItem *node);
    QTreeWidgetItem *addFolder(QTreeWidgetItem *parent, const QString &path, const QString &name);
    void removeNode(QTreeWidgetItem *node);
    void applyText(QTreeWidgetItem *node) const;
    void syncWatches();
    void doubleClicked(QTreeWidgetItem *node);
    void tellChoice();
    void refreshQuietly(const std::function<void()> &refresh);
    void refreshVolumeRows();
    void refreshFolderRows(const QString &folder);

    bool m_active = false;
    FolderOptions m_options;
    TDisplayMode m_displayMode = TDisplayMode::dmAsis;
    QTreeWidgetItem *m_computer = nullptr;
    QFileSystemWatcher m_watcher;
    QTimer m_volumePoll;
    bool m_refreshing = false;
    QString m_toldPath; // the choice last told
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TFolderTree::FolderOptions)

} // namespace palora::launcher
