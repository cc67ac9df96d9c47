#pragma once

#include "core/lib/clientstart.h"

#include <QByteArray>
#include <QDialog>
#include <QList>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tvr {

struct AppContext;

// The login window "パスワード入力": the teacher picks a name, types the
// password and chooses the grade. Shown modally once at start; a login hands
// what it took to `loggedIn` (the main menu opens with it), the cancel button
// calls `cancelled` (the program ends). Its creation writes the default
// session file.
class Tsentakuw : public QDialog
{
    Q_OBJECT
public:
    using LoggedIn = std::function<void()>;
    using Cancelled = std::function<void()>;

    Tsentakuw(AppContext &context, Folders folders, LoggedIn loggedIn, Cancelled cancelled, QWidget *parent = nullptr);

    // The working grade 1..3, 0 while none is chosen.
    int workingGrade() const { return m_grade; }
    // The bytes the name label shows (CP932).
    const QByteArray &listedName() const { return m_lname; }
    // False when a session that an earlier run of this PC left could not be
    // given back: its file is kept for the next start, no default session
    // file was written, and this start ends (its message has been shown).
    bool begun() const { return m_begun; }

    QListWidget *ListBox1;
    QLabel *Lname;
    QLineEdit *Edit1;
    QGroupBox *GroupBox1;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

public slots:
    // Esc is the cancel button.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void RadioButtonClick(int grade);
    void ListBox1Click();
    void showName(int row);
    void Edit1KeyDown(int key);

    AppContext &m_context;
    Folders m_folders;
    LoggedIn m_loggedIn;
    Cancelled m_cancelled;
    QList<QByteArray> m_names;
    QByteArray m_lname;
    int m_grade = 0;
    bool m_begun = true;
};

} // namespace tvr
