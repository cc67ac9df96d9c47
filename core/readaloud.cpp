/*
 * Base of the read-aloud check windows. The constructor makes the read and close buttons, a hint
 * label and one check box per caption. start, called by the opener, hands over a row count and a
 * sentence builder. Each read press builds the next row's sentence from the ticks at that moment
 * and gives it to the speaker. Showing the window rewinds to the first row.
 */
#include "core/readaloud.h"

#include "core/appcontext.h"
#include "platform/error.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"
#include "platform/ui/speaker.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace tvr {

ReadAloudWindow::ReadAloudWindow(AppContext &context, ScreenId name, const QStringList &boxCaptions, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_context(context)
{
    setUpScreen(this, name, QStringLiteral("データ確認"), Placement::Centred, Opening::Each);
    BitBtn1 = named(new QPushButton(QStringLiteral("読み上げ"), this), "BitBtn1");
    BitBtn1->setDefault(true);
    // The read button is default and auto-default so Enter presses it, as Label1 tells the user.
    // The close button and the boxes take focus only by a click, so keyboard focus stays on
    // reading.
    BitBtn1->setAutoDefault(true);
    BitBtn3 = named(new QPushButton(QStringLiteral("閉じる"), this), "BitBtn3");
    BitBtn3->setFocusPolicy(Qt::ClickFocus);
    BitBtn3->setAutoDefault(false);
    Label1 = named(new QLabel(QStringLiteral("エンターキーで次のレコードを読み上げます"), this), "Label1");
    GroupBox1 = named(new QGroupBox(QStringLiteral("読み上げるデータ"), this), "GroupBox1");
    for (int x = 0; x < boxCaptions.size(); ++x) {
        auto *box = named(new QCheckBox(boxCaptions[x], GroupBox1), QStringLiteral("CheckBox%1").arg(x + 1));
        box->setFocusPolicy(Qt::ClickFocus);
        // Every box is wired to CheckBox1Click, which puts focus back on the read button so the
        // next Enter reads.
        onCheckChange(box, this, *context.dialogs, &ReadAloudWindow::CheckBox1Click);
        CheckBox.push_back(box);
    }
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &ReadAloudWindow::BitBtn1Click, *context.dialogs);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &ReadAloudWindow::BitBtn3Click, *context.dialogs);
}

void ReadAloudWindow::start(int rowCount, Sentence sentence)
{
    m_rowCount = rowCount;
    m_sentence = std::move(sentence);
    m_read = 0;
    BitBtn1->setEnabled(true);
    BitBtn1->setText(QStringLiteral("読み上げ"));
    BitBtn1->setFocus();
    if (m_context.speaker) {
        Dialogs *dialogs = m_context.dialogs;
        // The failure handler is set again on each start. It captures the dialogs pointer, not
        // this window.
        m_context.speaker->setFailureHandler([dialogs](const QString &message) { dialogs->error(message); });
    }
}

void ReadAloudWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_read = 0;
}

void ReadAloudWindow::BitBtn1Click()
{
    // Nothing happens before start hands over a sentence builder, or once every row has been read.
    // With rowCount 0, the first press already returns here.
    if (!m_sentence || m_read >= m_rowCount)
        return;
    // m_read counts the rows taken: the first press reads row 0 and leaves m_read at 1.
    const int row = m_read++;
    std::vector<bool> ticked;
    for (QCheckBox *box : CheckBox)
        ticked.push_back(box->isChecked());
    const QString text = m_sentence(row, ticked);
    // When there is no speaker, the Error is thrown after the row has been counted.
    if (!m_context.speaker)
        throw Error(noSpeechEngineMessage());
    m_context.speaker->speak(text);
    BitBtn1->setText(QStringLiteral("次を読む"));
    // With rowCount 3, the third press sets m_read to 3 and disables the button.
    if (m_read == m_rowCount)
        BitBtn1->setEnabled(false);
}

void ReadAloudWindow::CheckBox1Click() { BitBtn1->setFocus(); }

void ReadAloudWindow::BitBtn3Click() { m_context.windows->leave(this); }

} // namespace tvr
