#pragma once

#include "reports/lib/conferencesettings.h"
#include "reports/lib/conferencesheet.h"

#include <QWidget>

#include <QByteArray>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tvr {

struct AppContext;

// "懇談用個人成績票印刷": prints conference sheets, one print job a student,
// for the ticked classes of a grade or one chosen student, with choices kept
// per grade in data/khyo<g>.ini. Entry: windowstart.
class Tgkimatuw : public QWidget
{
    Q_OBJECT
public:
    explicit Tgkimatuw(AppContext &context, QWidget *parent = nullptr);
    ~Tgkimatuw() override;

    void windowstart();

    // Handlers.
    void FormShow();
    void gradeChoice(int grade); // RadioButton1Click .. RadioButton3Click
    void RadioButton4Click();
    void RadioButton5Click();
    void BitBtn2Click();
    void BitBtn1Click();

    // The settings file of the chosen grade <-> the controls.
    void settingload();
    void settingsave();

    int chosenGrade() const { return m_grade; }

    std::array<QRadioButton *, 3> RBgrade{}; // RadioButton1 .. RadioButton3
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    std::array<QComboBox *, ConferenceTestRows> CBtest{};
    QLineEdit *Edit3 = nullptr;
    std::array<QComboBox *, FigurePositions> CBinji{};
    QRadioButton *RBban1 = nullptr;
    QRadioButton *RBban2 = nullptr;
    QCheckBox *CheckBox2 = nullptr;                    // 評定印刷
    QCheckBox *CheckBox1 = nullptr;                    // ９計
    QCheckBox *CheckBox3 = nullptr;                    // ５計
    QCheckBox *CheckBox5 = nullptr;                    // ４計
    QCheckBox *CheckBox4 = nullptr;                    // 任意合計
    std::array<QCheckBox *, AttendanceItems> CBitem{}; // CheckBox8 .. CheckBox11
    std::array<QLineEdit *, AttendanceItems> ES{};
    std::array<QListWidget *, AttendanceItems> CLS{};
    QCheckBox *CheckBox33 = nullptr; // 備考欄
    QCheckBox *CheckBox7 = nullptr;  // 進路希望欄, hidden
    std::array<QComboBox *, ConferenceMarkRows> CBhyo{};
    QRadioButton *RadioButton4 = nullptr;
    std::array<QCheckBox *, ClassesInUse> CBclass{}; // CheckBox24 .. CheckBox32
    QRadioButton *RadioButton5 = nullptr;
    QComboBox *CBn = nullptr;
    QRadioButton *RBh1 = nullptr;
    QRadioButton *RBh2 = nullptr;
    QRadioButton *RadioButton6 = nullptr;
    QRadioButton *RadioButton7 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QRadioButton *RBA4 = nullptr;
    QRadioButton *RBB4 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    // The print set-up and the student loop; throws on a failed file or printer.
    // Returns the students whose days attended were left empty.
    QStringList printstart(std::optional<int> studentSlot, ConferenceSheet &sheet);
    ConferenceSheet sheetTemplate() const;

    AppContext &m_context;
    int m_grade = 0;
    int m_woman = 31;
    std::array<int, MonthCount> m_schoolDays{};
    std::vector<QByteArray> m_entries; // the student list's entries as CP932
};

} // namespace tvr
