#include "platform/ui/fonts.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// The entry of the benchmarks that open windows or draw text: an application
// (offscreen unless a platform is named) with the program's font names.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tvr::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
