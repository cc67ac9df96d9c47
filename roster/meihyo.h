#pragma once

#include "roster/lib/namelist.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tvr {

struct AppContext;

// "名表の印刷": prints the name list of a class or of an elective group of the
// teacher's own subject, with the chosen columns, paper, row pitch, font and
// copies. Opened by the main menu ("名表の印刷"); no entry operation: the show
// handler sets it up. Left only by "メインメニューに戻る". Nothing is written.
class Tmeihyow : public QWidget
{
    Q_OBJECT
public:
    explicit Tmeihyow(AppContext &context, QWidget *parent = nullptr);

    void FormShow();
    void BitBtn1Click();  // メインメニューに戻る
    void BitBtn2Click();  // 印刷実行
    void CBcnameClick();  // any column check box
    void SPcnameChange(); // any width field
    void RBA4Click();     // either paper
    void totalwidth();

    // The options as the controls stand.
    namelist::Options options() const;

protected:
    // The designed size, larger only where the shown controls cannot fit it.
    void fixSize();
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    QRadioButton *checkedList() const;
    void printClass(int grade, int cls, const QString &caption);
    void printElective(int grade, int group, const QString &caption);
    namelist::Header header(const QString &title, const QByteArray &homeroom) const;

    AppContext &m_context;
    int m_subject = 0;
    int m_woman = 31;

    // Class radios [grade-1][class-1], elective radios [grade-1][group-1].
    std::array<std::array<QRadioButton *, 9>, 3> RBn{};
    std::array<std::array<QRadioButton *, 12>, 3> RBs{};
    QGroupBox *GroupBox3 = nullptr;
    QRadioButton *RBm = nullptr;
    QRadioButton *RBk = nullptr;
    QRadioButton *RBA4 = nullptr;
    QRadioButton *RBB4 = nullptr;
    QCheckBox *CBcname = nullptr;
    QCheckBox *CBm = nullptr;
    QCheckBox *CBk = nullptr;
    QCheckBox *CBname = nullptr;
    QCheckBox *CBsex = nullptr;
    QCheckBox *CBf = nullptr;
    QCheckBox *CBlist = nullptr;
    QSpinBox *SPcname = nullptr;
    QSpinBox *SPm = nullptr;
    QSpinBox *SPk = nullptr;
    QSpinBox *SPname = nullptr;
    QSpinBox *SPsex = nullptr;
    QSpinBox *SPf = nullptr;
    QSpinBox *SPlist = nullptr;
    QSpinBox *SPlistc = nullptr;
    QSpinBox *SPfont = nullptr;
    QSpinBox *SEh = nullptr;
    QSpinBox *SPp = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *Ltotal = nullptr;
    QLabel *Label32 = nullptr;
    QLabel *Label36 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};

} // namespace tvr
