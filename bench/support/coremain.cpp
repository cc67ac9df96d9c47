#include <QCoreApplication>

#include <benchmark/benchmark.h>

// The entry of the benchmarks that need an application object but no
// windows: file locks, imports and the saves whose syncs are measured.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
