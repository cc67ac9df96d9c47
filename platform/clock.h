#pragma once

#include <QDate>
#include <QDateTime>

namespace tvr {

// The time of day as the program sees it. Screens and logs read it through
// this interface so tests can fix the date and time.
class Clock
{
public:
    virtual ~Clock() = default;
    // Local date and time now.
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

// The computer's clock.
class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that shows what it is told; it moves only by set() and advance().
class TestClock : public Clock
{
public:
    explicit TestClock(QDateTime start = QDateTime(QDate(2024, 4, 1), QTime(9, 0))) : m_now(std::move(start)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &when) { m_now = when; }
    void advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};

} // namespace tvr
