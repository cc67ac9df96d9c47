// The screen-test host itself: each test's program folder holds its own data
// files, and an unexpected box fails only the test that raised it.

#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "platform/recordfile.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "tests/support/programfolder.h"
#include "tests/support/tempfolder.h"

#include <QPushButton>

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

namespace tvr::test {
namespace {

TEST(TestHost, ARecordWrittenInPlaceStaysInItsOwnProgramFolder)
{
    QByteArray pristine;
    {
        TempFolder first;
        installDataFiles(first);
        pristine = first.read(QStringLiteral("data/first/tvr1.dat"));
        ASSERT_FALSE(pristine.isEmpty());
        RecordFile(rosterPath(first.path(), 1), TMeiboRec::Size, RecordFile::ReadWrite).update(0, [](Record &raw) {
            TMeiboRec rec(raw);
            rec.setFamilyName(sj("書換"));
            raw = rec.raw();
        });
        ASSERT_NE(first.read(QStringLiteral("data/first/tvr1.dat")), pristine);
    }
    TempFolder next;
    installDataFiles(next);
    EXPECT_EQ(next.read(QStringLiteral("data/first/tvr1.dat")), pristine);
}

TEST(TestHost, AnUnexpectedBoxFailsTheTestThatRaisedIt)
{
    ScriptedDialogs dialogs; // no handler of its own: the test program's default
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, guarded(dialogs, [&dialogs] {
        dialogs.confirm(QStringLiteral("保存しますか"), Dialogs::YesByDefault);
    }));

    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        button.click();
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("保存しますか"), std::string::npos);
    EXPECT_EQ(dialogs.questions(), QStringList{QStringLiteral("保存しますか")});
}

// Runs after the test above (in the order they are written): the program went
// on past that test's unexpected box, and the failure the box raised there
// counted for that test alone, which passed.
TEST(TestHost, TheNextTestStillRuns)
{
    const ::testing::TestSuite *suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    const ::testing::TestInfo *boxTest = nullptr;
    for (int i = 0; i < suite->total_test_count(); ++i)
        if (std::string(suite->GetTestInfo(i)->name()) == "AnUnexpectedBoxFailsTheTestThatRaisedIt")
            boxTest = suite->GetTestInfo(i);
    ASSERT_NE(boxTest, nullptr);
    if (!boxTest->should_run() || boxTest->result()->start_timestamp() == 0)
        GTEST_SKIP() << "the test with the unexpected box has not run before this one";
    EXPECT_TRUE(boxTest->result()->Passed());
}

} // namespace
} // namespace tvr::test
