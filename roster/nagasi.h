#pragma once

#include "roster/lib/rostercsv.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QRadioButton;

namespace tvr {

struct AppContext;
class Grid;

// "名簿作成": the administrator replaces a grade's roster with a new, empty
// one, reads the school's CSV of students into the grid, checks every line
// and writes the lines that pass. Opened by the main menu ("新規名簿"), entry
// `windowstart`; left only by "メインメニューに戻る". Works in the program folder.
class Tmeibo : public QWidget
{
    Q_OBJECT
public:
    explicit Tmeibo(AppContext &context, QWidget *parent = nullptr);

    void windowstart();

    void RadioButton12Click();
    void RadioButton13Click();
    void RadioButton14Click();
    void BitBtn2Click(); // 新規名簿を作る
    void BBopenClick();  // ファイルを開く
    void BBcheckClick(); // チェック
    void BBwriteClick(); // 書き込み
    void BitBtn5Click(); // メインメニューに戻る

    int grade() const { return m_grade; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void FormCreate();
    void gradeChoice(int grade);
    void cleargrid();
    // Checks rows 1..451 as the cells stand, marks them and shows the count.
    // With onlyMarked, a row whose mark does not read "○" stays "×".
    std::vector<RosterRowCheck> rowcheck(bool onlyMarked = false);
    void showReason(int row);

    AppContext &m_context;
    int m_grade = 1;
    int m_woman = 31;
    QString m_rosterPath;
    QString m_gradeFolder;
    std::vector<RosterRowCheck> m_checks;
    std::vector<RosterCsvBytes> m_source; // the open file's fields as read, one entry a row

    QRadioButton *RadioButton12 = nullptr;
    QRadioButton *RadioButton13 = nullptr;
    QRadioButton *RadioButton14 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BBopen = nullptr;
    QPushButton *BBcheck = nullptr;
    QPushButton *BBwrite = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QLabel *chlabel = nullptr;
    QLabel *reasonLabel = nullptr;
    Grid *StringGrid1 = nullptr;
};

} // namespace tvr
