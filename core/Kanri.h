#pragma once

#include <QList>
#include <QWidget>

#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace tvr {

struct AppContext;
struct ScreenEntry;

// "データ管理メニュー": the bulk-entry menu of the administrator and the grade
// administrators. It keeps the logged-in teacher's session file as qorel.bak,
// writes the bulk-entry profile for the chosen grade and subject column before
// opening score entry or the review, and puts qorel.bak back when it returns
// to the main menu. Opened by the main menu ("素点･評定管理"), entry `windowstart`.
class Tkanriw : public QWidget
{
    Q_OBJECT
public:
    explicit Tkanriw(AppContext &context, QWidget *parent = nullptr);

    void windowstart();
    // The screens and entry operations its buttons open.
    static QList<ScreenEntry> screensOpened();
    // Writes the bulk-entry profile of the checked grade and subject column
    // into the program folder's qorel.ini, built afresh from qorel.bak.
    void impersonate();

    void RadioButton1Click(); // any grade button
    void RB1Click();          // any subject-column button
    void BitBtn2Click();      // 素点入力へ
    void BitBtn3Click();      // 評定入力へ
    void BitBtn1Click();      // メインメニューに戻る

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int checkedGrade() const;
    int checkedColumn() const;

    AppContext &m_context;

    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    std::array<QRadioButton *, 3> RadioButton{}; // RadioButton1..3
    std::array<QRadioButton *, 18> RB{};         // RB1..RB18
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
};

} // namespace tvr
