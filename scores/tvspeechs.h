#pragma once

#include "core/readaloud.h"

class QLabel;

namespace tvr {

// "データ確認" of the score entry: reads the shown rows of the entry grid
// aloud, one student a press: the family-name reading, the ticked sub-scores
// (A..F) and the total, which is always read (Label2 says so). The entry
// screen hands it the rows at each opening.
class Ttvspeechsw : public ReadAloudWindow
{
    Q_OBJECT
public:
    explicit Ttvspeechsw(AppContext &context, QWidget *parent = nullptr);

    QLabel *Label2 = nullptr;
};

} // namespace tvr
