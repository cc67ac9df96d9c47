/*
 * Edits the teacher's daily-score item names. On show, the stored names for m_teacherNo are read
 * into column 1 and m_read is set. Closing, by the button or the close box, merges column 1 with
 * the stored bytes and saves them, and a failure asks whether to leave unsaved. Once the close is
 * accepted, the score-entry screen is reopened through m_returnEntry. setTeacherNo and
 * setReturnEntry must be called before the editor is shown.
 */
#include "scores/heijyo.h"

#include "core/appcontext.h"
#include "core/screennames.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvr {

Theijyow::Theijyow(AppContext &context, QWidget *parent) : QWidget(parent, Qt::Window), m_context(context)
{
    setUpScreen(this, screen::Theijyow, QStringLiteral("平常点名の修正"), Placement::Centred, Opening::Each);
    SG = makeGrid(this, "SG", 2, DailyItemCount + 1, 1, 1);
    SG->setDefaultRowHeight(16);
    SG->setColWidth(0, 80);
    SG->setCentered(true);
    SG->setTextTop(2);
    SG->setEditing(true);
    SG->setDialogs(context.dialogs);
    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral("素点入力に戻る"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SG);
    layout->addWidget(BitBtn1);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Theijyow::BitBtn1Click, *context.dialogs);
    FormCreate();
    // The fixed height is 21 × 17 + 80 = 437 pixels.
    setFixedSize(240, 21 * 17 + 80);
}

void Theijyow::FormCreate()
{
    SG->setColWidth(1, 120);
    SG->setCells(0, 0, QStringLiteral("平常点"));
    SG->setCells(1, 0, QStringLiteral("平常点名"));
}

void Theijyow::setShownNames(const QStringList &names)
{
    // Names beyond DailyItemCount are ignored and missing ones are shown blank.
    for (int k = 1; k <= DailyItemCount; ++k)
        SG->setCells(0, k, k - 1 < names.size() ? names[k - 1] : QString());
}

void Theijyow::FormShow()
{
    // m_read is cleared first, so that if the read throws, FormClose refuses to save.
    m_read = false;
    m_stored = readDailyItemNames(m_context.programFolder, m_teacherNo);
    for (int k = 1; k <= DailyItemCount; ++k)
        SG->setCells(1, k, sjis::decode(m_stored[size_t(k - 1)]));
    m_read = true;
}

void Theijyow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    runGuarded(*m_context.dialogs, [this] { FormShow(); });
}

void Theijyow::BitBtn1Click() { close(); }

void Theijyow::FormClose()
{
    // Names that could not be read are not written back: the record is unknown.
    if (!m_read)
        throw Error(QStringLiteral("平常点名を読み込めなかったため保存しません"));
    std::array<QString, DailyItemCount> shown;
    for (int k = 1; k <= DailyItemCount; ++k)
        shown[size_t(k - 1)] = SG->cells(1, k);
    // The stored bytes are passed along with the shown texts to dailyNameBytes.
    saveDailyItemNames(m_context.programFolder, m_context.dataFolder, m_context.clientMode, m_teacherNo,
                       dailyNameBytes(shown, m_stored));
}

void Theijyow::closeEvent(QCloseEvent *event)
{
    // Any close attempts the save, and a failed save closes only if the user confirms.
    const bool saved = runGuarded(*m_context.dialogs, [this] { FormClose(); });
    if (!saved
        && !m_context.dialogs->confirm(
            QStringLiteral("平常点名を保存できませんでした\r保存しないで素点入力に戻りますか"), Dialogs::NoByDefault)) {
        event->ignore();
        return;
    }
    event->accept();
    // The score-entry screen is reopened only after the close has been accepted.
    reopenEntry();
}

void Theijyow::reopenEntry() { m_context.windows->replaceNamed(this, screen::Tinputwindow, m_returnEntry); }

} // namespace tvr
