#pragma once

#include <QString>

// The gates of the homeroom menu: whether it may open at all, and whether its
// two data-entry buttons may open their screens. Each gate returns the
// system's message of the refusal, or an empty text when it lets through.
namespace tvr {

class Session;

// The main menu's "学級データ(担任)": the teacher of `session` must have a
// homeroom class (line 35 "1".."3", line 36 "1".."9"), and in the data
// folder's Tavrino.ini the homeroom counter of that grade must be at most 1
// with no subject lock of that grade set other than the teacher's own (grade
// of line 0, subject digit of line 3).
QString homeroomMenuRefusal(const Session &session, const QString &dataFolder);

// "進路データ入力" is enabled: line 35 is "3" and the career-guidance program's
// executable lies in the program folder, named "TVSinro" (this platform's
// executable name) or "TVSinro.exe".
bool careerEntryEnabled(const Session &session, const QString &programFolder);

// "進路データ入力": the career-guidance program's executable (either name) and its four files
// data/sinro/koukou.dat, tvs.dat, tvsj.dat, syoken.dat must lie in the program folder.
QString careerEntryRefusal(const QString &programFolder);

// "クラス替データ入力", in order: a homeroom class of grade 1 or 2; the
// category file (data/class/onetwo.ini, twothr.ini) in the data folder with at
// least one of No1..No6 of section Bunrui neither empty nor "未登録"; no
// reassignment marker (data/class/onetwo2.dat, twothr2.dat) in the data folder.
QString classChangeRefusal(const Session &session, const QString &dataFolder);

} // namespace tvr
