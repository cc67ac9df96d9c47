#pragma once

#include "core/lib/accounts.h"
#include "core/lib/records.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tvr {

struct AppContext;

// "先生情報の登録･修正": the administrator's editor of teacher records 0..59 of
// the program folder's teacher master, one teacher at a time, with the reset
// of the whole master. Opened by the main menu ("先生情報"), entry `windowstart`;
// left only by "メインメニューに戻る".
class Tsenseit : public QWidget
{
    Q_OBJECT
public:
    explicit Tsenseit(AppContext &context, QWidget *parent = nullptr);

    void windowstart();

    // Current record index 0..59.
    int currentIndex() const { return m_index; }

    void BitBtn1Click(); // 前の先生
    void BitBtn2Click(); // 次の先生
    void BitBtn5Click(); // すべて初期化
    void BitBtn6Click(); // メインメニューに戻る
    void RBkClick();     // a subject radio became checked

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void showRecord();
    void saveRecord();
    void loadElectiveCaptions();
    int checkedSubject() const;
    TeacherEntry entryFromControls() const;
    void showEntry(const TeacherEntry &entry);

    AppContext &m_context;
    int m_index = 0;
    TSenseiRec m_rec;      // the record shown, as read
    bool m_loaded = false; // m_rec is the record at m_index; a save may write it

    QLabel *Label5 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit3 = nullptr;
    std::array<std::array<QRadioButton *, 2>, 9> RBk{}; // [subject-1][column-1]
    std::array<std::array<QCheckBox *, 9>, 3> CB{};     // [grade-1][class-1]
    std::array<std::array<QCheckBox *, 12>, 3> CBS{};   // [grade-1][group-1]
    std::array<QCheckBox *, 3> CBK{};
    QRadioButton *RBmw = nullptr;
    QRadioButton *RBm = nullptr;
    QRadioButton *RBw = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QCheckBox *CBST = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QPushButton *BitBtn6 = nullptr;
};

} // namespace tvr
