#pragma once

// Another PC's read-merge-write of a shared data file, run in a thread: it
// takes the file's lock, reads the whole file, keeps it for a while (a slow
// network share) and writes it back with its own change. A writer that runs
// meanwhile and honours the lock waits and keeps both changes; one that does
// not has its change overwritten with the stale copy.

#include "platform/filelock.h"
#include "platform/recordfile.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace tvr::test {

class OtherPcWrite
{
public:
    // Returns once the other PC holds the lock and has read the file.
    OtherPcWrite(const QString &path, std::function<void(QByteArray &)> change, int holdMs = 300)
    {
        m_thread = std::thread([this, path, change = std::move(change), holdMs] {
            FileLock lock(path);
            QByteArray bytes = readWholeFile(path);
            m_holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            change(bytes);
            writeWholeFile(path, bytes);
        });
        while (!m_holding)
            std::this_thread::yield();
    }
    ~OtherPcWrite() { join(); }
    OtherPcWrite(const OtherPcWrite &) = delete;
    OtherPcWrite &operator=(const OtherPcWrite &) = delete;

    // Waits until the other PC has written.
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_holding{false};
    std::thread m_thread;
};

// A change to record `index` of a fixed-size record file, for OtherPcWrite.
template <typename Rec> std::function<void(QByteArray &)> changeRecord(int index, std::function<void(Rec &)> change)
{
    return [=](QByteArray &bytes) {
        const qsizetype at = qsizetype(index) * Rec::Size;
        Rec rec{Record(bytes.mid(at, Rec::Size))};
        change(rec);
        bytes.replace(at, Rec::Size, rec.raw().bytes());
    };
}

} // namespace tvr::test
