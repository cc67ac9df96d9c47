#pragma once

#include "gradeyear/lib/resultfile.h"
#include "gradeyear/lib/statistics.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

// Processing one test of a grade into its result file: the students' totals
// of the checked subjects, their group averages, and the statistics of every
// processed column, with the options of the run in record 459.
namespace tvr::gradetest {

// Subjects 0..8: 国語 社会 数学 理科 英語 音楽 美術 保健体育 技術家庭.
struct Options
{
    std::array<bool, 9> subjects{};
    bool peBySex = false;      // "保健体育科の成績を" 男女別に出力する
    bool techBySex = false;    // "技術家庭科の成績を" 男女別に出力する
    bool sdFromTotals = false; // "各教科の合計点から標準偏差を計算する"

    bool anySubject() const;
    // Subject column 7 or 8 processed by sex.
    bool bySex(int column) const;
    // Checked subjects among 国語 数学 英語 / 社会 理科 / the four skill subjects.
    int threeCount() const;
    int twoCount() const;
    int skillCount() const;
    // Column 9..11 is processed; its group size (divisor).
    bool groupProcessed(int column) const;
    int groupSize(int column) const;
};

// The member subject columns of group column 9, 10 or 11.
std::vector<int> groupMembers(int column);

// The options record as a run stores it (value 0..9), and read back.
void storeOptions(TKekkaRec &record, const Options &options);

// The whole result file of grade 1..3 from the checked subjects' totals
// (totals[s]: 450 combined totals in slot order, for every checked subject s).
// gauge is told the progress steps 3 .. 96.
std::vector<TKekkaRec> processTest(int grade, const Options &options, const std::array<stats::ColumnValues, 9> &totals,
                                   const std::function<void(int)> &gauge = {});

// The combined totals of test 1..15 of slots 0..449 of a subject file. Throws
// tvr::Error naming the file when it is missing or shorter than 450 records.
stats::ColumnValues readTestTotals(const QString &subjectFile, int test);

// Reads the checked subjects' files of grade 1..3 from `folder`, processes
// test 1..15 and replaces its result file whole. Nothing is written when a
// subject file cannot be read. Throws tvr::Error.
void runProcessing(const QString &folder, int grade, int test, const Options &options,
                   const std::function<void(int)> &gauge = {});

} // namespace tvr::gradetest
