#pragma once

#include "scores/lib/import.h"

#include <QList>
#include <QWidget>

#include <array>
#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tvr {

struct AppContext;
class Grid;

// "素点のインポート": brings one test, daily-score item or evaluation slot of
// one grade and subject in from a CSV file. Panel P1 holds the choices; "次へ"
// reads, checks and matches the file and shows the result on panel P2;
// "書き込み" writes the lines marked "○". Entries: `windowstart` ("インポート",
// every class of the grades the session administers) and `windowstart2`
// ("素点・評定の読み込み", the teacher's grade, subject column and classes).
// The roster, the subject file, the first girl number and the evaluation
// locks come from the data folder.
class Tinportw : public QWidget
{
    Q_OBJECT
public:
    explicit Tinportw(AppContext &context, QWidget *parent = nullptr);

    void windowstart();
    void windowstart2();

    void BitBtn1Click(); // メインメニューに戻る
    void BitBtn2Click(); // 次へ
    void BitBtn3Click(); // 戻る
    void BBwriteClick(); // 書き込み
    void CB1Click();
    void RBtest1Click(); // any data-kind radio
    void gradeClick();   // any grade radio

    // The kind of the last "次へ" (0 test, 1 daily score, 2 evaluation); it
    // outlives the window, in the context.
    qint16 importKind() const;
    // Whether class 1..9 may be imported.
    bool classInCharge(int cls) const { return m_classInCharge[size_t(cls - 1)]; }
    int womanBase() const { return m_womanBase; }
    bool columnChoice() const { return m_columnChoice; }

    QFrame *P1, *P2;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox5;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    QComboBox *CB1;
    QRadioButton *RBt1, *RBt2;
    QList<QRadioButton *> RBtest; // RBtest1 .. RBtest35 at 0 .. 34
    QList<QRadioButton *> RBhyo;  // RBhyo1 .. RBhyo16 at 0 .. 15
    QLabel *Label1, *Label3, *Label5, *Label7, *Label8;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BBwrite;
    Grid *SG1, *SG2;
    QLabel *chlabel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void FormShow();
    void clearpreview();
    void setColumnCaptions();
    int checkedGrade() const;
    scoreimport::Target checkedTarget() const;
    scoreimport::Choice currentChoice() const;
    void layoutPreview(const scoreimport::Target &target);
    void fillCurrent(const scoreimport::Choice &choice);
    void fillPreview(const scoreimport::Preview &preview);
    // Whether the session allows the choice; shows the refusal when not.
    bool allowed(const scoreimport::Choice &choice) const;
    int scaled(int width) const;

    AppContext &m_context;
    std::array<bool, 9> m_classInCharge{true, true, true, true, true, true, true, true, true};
    int m_womanBase = 31;
    bool m_columnChoice = false;
    bool m_administration = false; // opened by "インポート"

    // What "次へ" read and marked (the hidden whole-grade table and the preview).
    std::optional<scoreimport::Choice> m_choice;
    scoreimport::ImportTable m_table;
    scoreimport::Preview m_preview;
};

} // namespace tvr
