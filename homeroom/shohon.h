#pragma once

#include "homeroom/lib/transcript.h"

#include <QWidget>

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tvr {

struct AppContext;
class PrintDevice;

// "抄本の印刷": the transcript abstracts of the homeroom class, for one chosen
// student, for every enrolled student one after the other, or the blank
// template. Opened by the homeroom menu, which then calls `shohonstart`;
// left by "担任メニューに戻る".
class Tshohonw : public QWidget
{
    Q_OBJECT
public:
    explicit Tshohonw(AppContext &context, QWidget *parent = nullptr);

    void shohonstart();

    void RBAllClick();   // the three target radios
    void CBS1Click();    // the six group boxes
    void BitBtn2Click(); // 印刷実行
    void BitBtn4Click(); // 担任メニューに戻る

    // The slot of each entry of CBn, in list order.
    const std::vector<int> &entrySlots() const { return m_slots; }
    // SG1: the evaluations of the last student printed.
    const transcript::EvalTable &SG1() const { return m_SG1; }

    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QRadioButton *RBCojin = nullptr;
    QRadioButton *RBAll = nullptr;
    QRadioButton *RBhina = nullptr;
    QComboBox *CBn = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    std::array<QGroupBox *, 4> GP{};                   // GP1..GP4
    std::array<std::array<QRadioButton *, 2>, 4> RB{}; // RB[n − 1][0] = RBn1 (mark A), [1] = RBn2 (mark B)
    QGroupBox *GroupBox3 = nullptr;
    std::array<QListWidget *, 9> CLB{}; // CLB1..CLB9
    std::array<QCheckBox *, 6> CBS{};   // CBS1..CBS6
    QRadioButton *RBsA = nullptr;
    QRadioButton *RBsB = nullptr;
    QLabel *Label6 = nullptr;
    QGroupBox *GroupBox6 = nullptr;
    std::array<QSpinBox *, 3> SES{}; // SES1..SES3
    std::array<QSpinBox *, 3> SEK{}; // SEK1..SEK3
    QCheckBox *CheckBox1 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLabel *LSname = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QRadioButton *RBA4 = nullptr;
    QRadioButton *RBB4 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn4 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void kojinread(int slot);
    void shohonprint();
    void shohonform();
    void shohondata();
    int chosenSlot() const;
    PrintDevice &startJob();

    AppContext &m_context;
    int m_grade = 0; // 0 until shohonstart found a homeroom class
    int m_class = 0;
    QString m_rosterfile;
    std::array<QString, 9> m_subjectfile;
    std::vector<int> m_categorylist;
    std::vector<int> m_slots;
    QByteArray m_schoolName;
    QByteArray m_schoolAddress;
    QByteArray m_principal;
    QByteArray m_prefix;
    transcript::StudentFiles *m_files = nullptr; // open during a press
    transcript::StudentRecords m_records;
    transcript::EvalTable m_SG1;
};

} // namespace tvr
