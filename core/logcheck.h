#pragma once

#include <QWidget>

class QPushButton;

namespace tvr {

struct AppContext;
class Grid;

// The login history "Login履歴": the data folder's Tavrino.log as a table,
// one row an event, reloaded each time it is shown. "ログをクリアする" is
// enabled for the administrator only. Created once, only hidden when it
// returns.
class Tlogcheckw : public QWidget
{
    Q_OBJECT
public:
    explicit Tlogcheckw(AppContext &context, QWidget *parent = nullptr);

    // Called by the opener each time it opens the window: whether the one
    // logged in is the administrator, who alone may clear the log.
    void start(bool administrator);

    Grid *SG;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void display();

    AppContext &m_context;
};

} // namespace tvr
