// Saving and loading a settings file with a very large file-type table.
// BM_Save100kViews: the settings record, its "Views" section holding 100,000
// file types, saved through the real file store into a temporary folder over
// a file that already holds them (as at exit); the figure is the median save.
// BM_Save100kViewsAfterAnotherWrite: the same, but another instance wrote a
// value since the store read the file, so the save reads it again and merges.
// BM_Load100kViews: the same file read at start-up and turned into the record.
//
//   settings_bench [--benchmark_...] [CORPUS_DIR]   (the corpus is not used)

#include "BenchSupport.h"
#include "settings/AppSettings.h"
#include "framework/SettingsStore.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

using namespace bench;

namespace {

constexpr int kValues = 100000;
const QString kRoot = QStringLiteral("HKEY_CURRENT_USER\\Software\\QX Software\\Orvane Studio");

AppSettings LargeSettings()
{
    AppSettings settings;
    SettingsStore empty;
    Settings::Load(settings, empty);
    settings.fileTypes.resize(1);
    for (int i = 0; i < kValues - 1; ++i)
        settings.fileTypes.push_back({QStringLiteral("ext%1,alt%1").arg(i, 6, 10, QLatin1Char('0')),
                                      QStringLiteral("sx-"), i % 6});
    return settings;
}

// The file with every value in place, made once per benchmark.
bool WriteLargeFile(const QString& path, const AppSettings& settings)
{
    QFile::remove(path);
    RegFileSettingsStore store(path, kRoot);
    Settings::Save(settings, store);
    return store.Flush() && store.EnumValues(QStringLiteral("Views")).size() == size_t(kValues);
}

void SaveBench(benchmark::State& state, bool otherWrote)
{
    ScratchDir dir("orvane-settings", "settings_bench");
    const QString path = QPath(dir.Path() + "/Orvane Studio.reg");
    const AppSettings settings = LargeSettings();
    if (dir.Path().empty() || !WriteLargeFile(path, settings)) {
        state.SkipWithError("could not write the settings file");
        return;
    }
    std::vector<double> saves;
    for (auto _ : state) {
        RegFileSettingsStore store(path, kRoot);
        if (otherWrote) {
            RegFileSettingsStore other(path, kRoot);
            other.WriteProfileInt(QStringLiteral("General"), QStringLiteral("other"),
                                  int(saves.size()));
        }
        const auto start = Clock::now();
        Settings::Save(settings, store);
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        saves.push_back(seconds);
        if (!store.Flush())
            state.SkipWithError("the save failed");
    }
    state.counters["save_s"] = Median(saves);
    if (!otherWrote)
        SetFigure("settings_100k_save_s", Median(saves));
}

void LoadBench(benchmark::State& state)
{
    ScratchDir dir("orvane-settings", "settings_bench");
    const QString path = QPath(dir.Path() + "/Orvane Studio.reg");
    if (dir.Path().empty() || !WriteLargeFile(path, LargeSettings())) {
        state.SkipWithError("could not write the settings file");
        return;
    }
    std::vector<double> loads;
    for (auto _ : state) {
        const auto start = Clock::now();
        RegFileSettingsStore store(path, kRoot);
        AppSettings settings;
        Settings::Load(settings, store);
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        loads.push_back(seconds);
        if (settings.fileTypes.size() != size_t(kValues))
            state.SkipWithError("not every file type was loaded");
    }
    state.counters["load_s"] = Median(loads);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!TakeCorpusArgument(argc, argv, {}))
        return 2;
    DeclareFigures({
        {"settings_100k_save_s", "s", "< 0.5", {}},
    });
    benchmark::RegisterBenchmark("BM_Save100kViews", SaveBench, false)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Save100kViewsAfterAnotherWrite", SaveBench, true)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Load100kViews", LoadBench)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return RunBenchmarksAndPrintFigures();
}
