/*
 * Test fixture for the grade-year screens. It builds grade 2 data through ImportGrade, writes a
 * session for a grade administrator of grade 2, sets two printers with the second as default, and
 * registers the grade-year screens. A test then only calls open and finds controls on the opened
 * Tgsyoriw by name.
 */
#pragma once

#include "core/lib/session.h"
#include "gradeyear/gsyori.h"
#include "gradeyear/screens.h"
#include "platform/linefile.h"
#include "tests/scores/import_fixture.h"
#include "tests/support/loginsession.h"
#include "tests/support/screenhost.h"

#include <QRadioButton>

#include <gtest/gtest.h>

namespace tvr::test {

// Grade 2 with totals of test 12 in 国語 数学 英語 for three students of
// class 1; a session of the grade administrator of grade 2.
struct GradeYearScreens : ::testing::Test, ScreenHost
{
    ImportGrade grade{dir, 2};
    Tgsyoriw *w = nullptr;

    GradeYearScreens()
    {
        grade.writeRoster();
        for (int s = 1; s <= 9; ++s)
            grade.writeSubject(s);
        for (int s : {1, 3, 5}) {
            auto records = grade.subject(s);
            // Students 0–2 get totals of 80, 60 + s and 70, so subject 3 gives 80, 63 and 70.
            const int values[3] = {80, 60 + s, 70};
            for (int k = 0; k < 3; ++k)
                records[size_t(k)].setTotal(12, TKyoukaRec::Combined, qint16(values[k]));
            grade.writeSubject(s, records);
        }
        writeSession("teacher", {false, true, false});
        printers.setSystemPrinters({QStringLiteral("事務室"), QStringLiteral("職員室")});
        context.defaultPrinter = 1;
        registerGradeyearScreens(windows, context);
    }

    void writeSession(const QByteArray &role, std::array<bool, 3> admin, int lines = 38)
    {
        QList<QByteArray> l = sessionLines(role, admin);
        // The first session line is set to tvr2, and lines cuts the file short so a test can write
        // a truncated session.
        l[0] = "tvr2";
        writeSessionFile(grade.folder.path(), l.mid(0, lines));
    }

    Tgsyoriw &open()
    {
        // w is kept for the button lookups, which need open to have run first.
        w = dynamic_cast<Tgsyoriw *>(windows.openNamed(screen::Tgsyoriw, nullptr, entry::windowstart));
        return *w;
    }

    // The grade and test buttons of the open screen, by their names.
    QRadioButton *gradeButton(int g) const
    {
        return w->findChild<QRadioButton *>(QStringLiteral("RadioButton%1").arg(g));
    }
    QRadioButton *testButton(int n) const { return w->findChild<QRadioButton *>(QStringLiteral("RB%1").arg(n)); }

    QString resultFile() const { return grade.folder.file(QStringLiteral("data/second/tvr2t12.dat")); }
};

} // namespace tvr::test
