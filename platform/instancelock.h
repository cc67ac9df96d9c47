#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class QLockFile;

namespace tvr {

// Single-instance locks: one named lock file per main-window class ("Tmain"
// for this program, "Tbkmenuw" and "Ttvsmainw" for the two sibling programs)
// in the user's runtime folder. A lock is held while the process that took it
// runs: it is released by release(), by the destructor, or by the process
// ending (a lock file whose process is gone is stale and does not count).
class InstanceLocks
{
public:
    // The three window classes whose lock stops the program at start.
    static QStringList windowClasses();
    // The user's runtime folder, or the temporary folder when there is none.
    static QString defaultFolder();

    // folder: where the lock files live (tests pass their own folder).
    explicit InstanceLocks(QString folder = defaultFolder());
    ~InstanceLocks();
    InstanceLocks(const InstanceLocks &) = delete;
    InstanceLocks &operator=(const InstanceLocks &) = delete;

    // Whether a running process (this one included) holds the lock of a class.
    bool isHeld(const QString &windowClass) const;
    // Whether any of windowClasses() is held.
    bool anyHeld() const;
    // Takes the lock of a class for this object; false when it is held already
    // (also when this object holds it).
    bool take(const QString &windowClass);
    // Releases a lock this object took; nothing happens otherwise.
    void release(const QString &windowClass);

    // Path of the lock file of a class.
    QString lockPath(const QString &windowClass) const;

private:
    QString m_folder;
    std::map<QString, std::unique_ptr<QLockFile>> m_held;
};

} // namespace tvr
