#pragma once

#include "core/readaloud.h"

namespace tvr {

// "データ確認" of the review screen: reads the review grid aloud, one student
// a press, in the grid's order: the family-name reading and the ticked
// evaluations (評Ａ, 評B, A..E). The review screen hands it the rows at each
// opening. No close box: "閉じる" is the only way back.
class Ttvspeechhw : public ReadAloudWindow
{
    Q_OBJECT
public:
    explicit Ttvspeechhw(AppContext &context, QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace tvr
