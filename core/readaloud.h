#pragma once

#include "platform/ui/screenid.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tvr {

struct AppContext;

// "データ確認": the read-aloud check of a grid. Each press of BitBtn1 speaks
// the next of the rows its opener handed over, built from the boxes ticked at
// that press; after the last row the button is disabled. It changes nothing.
// Created at the first use and only hidden when closed, so the ticks stay for
// the next opening; every showing starts again at the first row. The windows
// of the two entries (the score entry and the review screen) are this one with
// their own boxes and layout.
class ReadAloudWindow : public QWidget
{
    Q_OBJECT
public:
    // The sentence of row `row` (0 = the first row handed over) for the boxes
    // ticked, in the order of CheckBox.
    using Sentence = std::function<QString(int row, const std::vector<bool> &ticked)>;

    // Called by the opener each time it opens the window: `rowCount` rows,
    // read from the first.
    void start(int rowCount, Sentence sentence);

    void BitBtn1Click();
    void BitBtn3Click();
    void CheckBox1Click();

    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    std::vector<QCheckBox *> CheckBox; // CheckBox1.. with the captions given

protected:
    // Makes the controls, named, connected and not yet laid out: the window of
    // each entry lays them out and fixes its size.
    ReadAloudWindow(AppContext &context, ScreenId name, const QStringList &boxCaptions, QWidget *parent);

    void showEvent(QShowEvent *event) override;

    AppContext &m_context;

private:
    Sentence m_sentence;
    int m_rowCount = 0;
    int m_read = 0;
};

} // namespace tvr
