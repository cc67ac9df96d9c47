#pragma once

#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "core/lib/session.h"
#include "core/screennames.h"
#include "gradeyear/gsyori.h"
#include "gradeyear/screens.h"
#include "platform/canvas.h"
#include "platform/linefile.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"
#include "tests/scores/import_fixture.h"
#include "tests/support/loginsession.h"

#include <gtest/gtest.h>

namespace tvr::test {

// Grade 2 with totals of test 12 in 国語 数学 英語 for three students of
// class 1; a session of the grade administrator of grade 2.
struct GradeYearScreens : ::testing::Test
{
    ImportGrade grade{2};
    ScriptedDialogs dialogs;
    WindowRegistry windows;
    RecordingDevice device;
    PrinterLayer printers{grade.folder.path()};
    Printing printing{&printers};
    AppContext context;
    Tgsyoriw *w = nullptr;

    GradeYearScreens()
    {
        dialogs.setFailureHandler([](const QString &q) { ADD_FAILURE() << q.toStdString(); });
        grade.writeRoster();
        for (int s = 1; s <= 9; ++s)
            grade.writeSubject(s);
        for (int s : {1, 3, 5}) {
            auto records = grade.subject(s);
            const int values[3] = {80, 60 + s, 70};
            for (int k = 0; k < 3; ++k)
                records[size_t(k)].setTotal(12, TKyoukaRec::Combined, qint16(values[k]));
            grade.writeSubject(s, records);
        }
        writeSession("teacher", {false, true, false});
        printers.setSystemPrinters({QStringLiteral("事務室"), QStringLiteral("職員室")});
        printers.setRecordingDevice(&device);
        context.programFolder = grade.folder.path();
        context.dataFolder = grade.folder.path();
        context.dialogs = &dialogs;
        context.windows = &windows;
        context.printers = &printers;
        context.printing = &printing;
        context.defaultPrinter = 1;
        registerGradeyearScreens(windows, context);
    }

    void writeSession(const QByteArray &role, std::array<bool, 3> admin, int lines = 38)
    {
        QList<QByteArray> l = sessionLines(role, admin);
        l[0] = "tvr2";
        writeSessionFile(grade.folder.path(), l.mid(0, lines));
    }

    Tgsyoriw &open()
    {
        w = dynamic_cast<Tgsyoriw *>(windows.openNamed(screen::Tgsyoriw, nullptr, entry::windowstart));
        return *w;
    }

    QString resultFile() const { return grade.folder.file(QStringLiteral("data/second/tvr2t12.dat")); }
};

} // namespace tvr::test
