#pragma once

#include <QPointer>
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
class Tsyuuseiw;

// "学習記録の印刷": the options of the learning record of the review screen's
// shown slot: title, school year, teacher, the mark, the classes and period
// columns (a period shown) or the course name (an elective shown), printer
// and paper. Prints through the review screen.
class TsyuuseiPw : public QWidget
{
    Q_OBJECT
public:
    explicit TsyuuseiPw(AppContext &context, QWidget *parent = nullptr);

    // Called by the review screen at the opening: presets the controls.
    void start(Tsyuuseiw *review);

    void BitBtn1Click();
    void BitBtn2Click();

    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLabel *Label11 = nullptr;
    QRadioButton *RBhyo1 = nullptr;
    QRadioButton *RBhyo2 = nullptr;
    std::array<QCheckBox *, 9> CBC{};
    std::array<QCheckBox *, 4> CheckBox{};
    QComboBox *ComboBox1 = nullptr;
    QRadioButton *RBA4 = nullptr;
    QRadioButton *RBB4 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    AppContext &m_context;
    QPointer<Tsyuuseiw> m_review;
};

} // namespace tvr
