#pragma once

#include "core/screennames.h"
#include "scores/lib/dailynames.h"

#include <QStringList>
#include <QWidget>

class QPushButton;

namespace tvr {

struct AppContext;
class Grid;

// "平常点名の修正": the editor of the teacher's twenty daily-score item names.
// The score-entry screen saves and closes itself before it opens the editor;
// closing the editor (its button or the close box) writes the names into the
// teacher's record and opens the score-entry screen afresh through the entry
// it had come from.
class Theijyow : public QWidget
{
    Q_OBJECT
public:
    explicit Theijyow(AppContext &context, QWidget *parent = nullptr);

    // Set by the score-entry screen before the editor is shown.
    void setTeacherNo(int teacherNo) { m_teacherNo = teacherNo; }
    void setShownNames(const QStringList &names);
    // entry::windowstart or entry::inputkanri: how the score-entry screen is reopened.
    void setReturnEntry(EntryId entry) { m_returnEntry = entry; }

    void BitBtn1Click();

    Grid *SG = nullptr;
    QPushButton *BitBtn1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void reopenEntry();

    AppContext &m_context;
    int m_teacherNo = 0;
    EntryId m_returnEntry = entry::windowstart;
    DailyNames m_stored;
    bool m_read = false;
};

} // namespace tvr
