#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tvr {

struct AppContext;

// The About window "About...": opened from the main menu's school name, which
// stays visible but disabled until its OK button; created at start and only
// hidden when closed.
class Topeningw : public QWidget
{
    Q_OBJECT
public:
    explicit Topeningw(AppContext &context, QWidget *parent = nullptr);

    // The address the web-address label opens.
    static QUrl webAddress();
    // How the address is opened (tests record it).
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }

    QLabel *Label10;
    QPushButton *BitBtn1;

    void BitBtn1Click();
    void Label10Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppContext &m_context;
    std::function<bool(const QUrl &)> m_openUrl;
};

} // namespace tvr
