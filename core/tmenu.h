#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tvr {

struct AppContext;
struct ScreenEntry;

// "担任作業メニュー": the homeroom teacher's menu of attendance, the class grade
// list, the transcript abstracts, the class-change categories (grades 1 and 2)
// and career-guidance data (grade 3). Opened by the main menu's homeroom gate,
// entry `windowstart`; its screens return to it, it returns to the main menu.
//
// The career-data screen Ttvsinput3w gets the homeroom class number (1..9)
// as its property "homeroomClass", set after the window is created and before
// it is shown and started.
class Ttmenuw : public QWidget
{
    Q_OBJECT
public:
    explicit Ttmenuw(AppContext &context, QWidget *parent = nullptr);

    void windowstart();
    // The screens and entry operations its buttons open.
    static QList<ScreenEntry> screensOpened();

    // The homeroom class number handed to the career-data screen (0 until
    // "進路データ入力" is enabled).
    int homeroomClassNumber() const { return m_classNumber; }

    void BitBtn1Click(); // 出欠の入力・印刷
    void BitBtn2Click(); // 成績一覧表の印刷
    void BitBtn6Click(); // 抄本の印刷
    void BitBtn3Click(); // クラス替データ入力
    void BitBtn5Click(); // 進路データ入力
    void BitBtn4Click(); // メインメニューに戻る

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void openScreen(const ScreenEntry &target);

    AppContext &m_context;
    int m_classNumber = 0;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn6 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QPushButton *BitBtn4 = nullptr;
};

} // namespace tvr
