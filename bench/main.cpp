// vantorix_bench: every case side by side in one process on the offscreen platform.
//
//   vantorix_bench [Google Benchmark flags]   timed run, then the tables and the heap
//   vantorix_bench --fixed                     each case a fixed number of times, for
//                                              valgrind --tool=callgrind (one dump each)
//   vantorix_bench --callgrind-report=DIR      the tables from the dumps in DIR
//   vantorix_bench --no-heap                   timed run without the heap pass
//   vantorix_bench --full-scale                also the slowest sizes of the scaling series
//   vantorix_bench --fixed --only=REGEX        only the cases whose id matches REGEX

#include "Harness.h"
#include "Table.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include <benchmark/benchmark.h>

#ifdef VANTORIX_BENCH_HAVE_CALLGRIND
#include <valgrind/callgrind.h>

#include <sys/resource.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(label) (void)(label)
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace vbench {
void RegisterPeerCases();
void RegisterOurCases();
} // namespace vbench

using namespace vbench;

namespace {

const char* const kDumpPrefix = "vantorix ";

class BenchmarkClock : public Clock
{
public:
    explicit BenchmarkClock(benchmark::State& state)
        : m_state(state)
    { }
    void Pause() override { m_state.PauseTiming(); }
    void Resume() override { m_state.ResumeTiming(); }

private:
    benchmark::State& m_state;
};

// In a --fixed run the pauses switch callgrind's collection off and on again.
class CallgrindClock : public Clock
{
public:
    void Pause() override { CALLGRIND_TOGGLE_COLLECT; }
    void Resume() override { CALLGRIND_TOGGLE_COLLECT; }
};

// Prints as the console reporter does and keeps the median of each case.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    Figures wall;

    MedianReporter()
        : ConsoleReporter(OO_Tabular)
    { }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (median || single)
                wall[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
};

// Qt's warnings would cost terminal output inside the measured loops: each text
// is printed once and counted, and the counts close the run.
std::map<std::string, long>& Messages()
{
    static std::map<std::string, long> messages;
    return messages;
}

void CountMessage(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    std::string key
        = std::string(context.category ? context.category : "") + ": " + text.toStdString();
    if (Messages()[key]++ == 0)
        std::fprintf(stderr, "vantorix_bench: message (shown once): %s\n", key.c_str());
}

void PrintMessageCounts()
{
    if (Messages().empty())
        return;
    std::printf("\nMessages during the run (each shown once above):\n\n");
    for (const auto& [text, count] : Messages())
        std::printf("- %ld x %s\n", count, text.c_str());
}

bool TakeFlag(int& argc, char** argv, const char* flag, std::string* value = nullptr)
{
    const std::size_t length = std::strlen(flag);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, length) != 0)
            continue;
        if (argv[i][length] != '\0' && argv[i][length] != '=')
            continue;
        if (value)
            *value = argv[i][length] == '=' ? argv[i] + length + 1 : "";
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
        return true;
    }
    return false;
}

int ReportCallgrind(const std::string& directory)
{
    Figures figures;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        std::ifstream in(entry.path());
        std::string line;
        std::string label;
        double total = -1;
        while (std::getline(in, line)) {
            const std::string trigger = "desc: Trigger: Client Request: ";
            if (line.rfind(trigger, 0) == 0)
                label = line.substr(trigger.size());
            else if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
                total = std::stod(line.substr(line.find(':') + 1));
        }
        if (label.rfind(kDumpPrefix, 0) != 0 || total < 0)
            continue;
        std::istringstream words(label.substr(std::strlen(kDumpPrefix)));
        std::string id;
        long iterations = 0;
        words >> id >> iterations;
        if (iterations > 0)
            figures[id] = total / double(iterations);
    }
    if (figures.empty()) {
        std::fprintf(stderr, "vantorix_bench: no callgrind dumps of ours in %s\n",
                     directory.c_str());
        return 1;
    }
    PrintTimeTable(figures, Metric::Instructions, "fixed iterations after warm-up runs");
    PrintScalingTable(figures, Metric::Instructions);
    return 0;
}

/// Qt 6 asks the font database statically; Qt 5 through an instance.
bool HasFontFamily(const QString& family)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QFontDatabase::hasFamily(family);
#else
    return QFontDatabase().hasFamily(family);
#endif
}

long MinorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

int RunFixed(const std::string& only)
{
    Figures wall;
    Figures faults;
    for (Case& c : Cases()) {
        if (!only.empty() && !std::regex_search(c.id, std::regex(only)))
            continue;
        // Under callgrind the largest series size alone takes the better part of
        // an hour; it runs only when asked for.
        if (!FullScale() && c.id.size() > 6 && c.id.compare(c.id.size() - 6, 6, "/10000") == 0)
            continue;
        std::fprintf(stderr, "fixed: %s\n", c.id.c_str());
        EnterGroup(c.group);
        if (c.setUp)
            c.setUp();
        CallgrindClock clock;
        CALLGRIND_START_INSTRUMENTATION;
        // Two warm-up runs, one where a single run already takes long.
        for (int i = 0; i < (c.fixedIterations <= 2 ? 1 : 2); ++i)
            c.op(clock);
        CALLGRIND_ZERO_STATS;
        const long faultsBefore = MinorFaults();
        const auto start = std::chrono::steady_clock::now();
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < c.fixedIterations; ++i)
            c.op(clock);
        CALLGRIND_TOGGLE_COLLECT;
        const auto stop = std::chrono::steady_clock::now();
        faults[c.id] = double(MinorFaults() - faultsBefore) / c.fixedIterations;
        const std::string label = kDumpPrefix + c.id + " " + std::to_string(c.fixedIterations);
        CALLGRIND_DUMP_STATS_AT(label.c_str());
        CALLGRIND_STOP_INSTRUMENTATION;
        if (c.tearDown)
            c.tearDown();
        wall[c.id]
            = std::chrono::duration<double, std::micro>(stop - start).count() / c.fixedIterations;
    }
    EnterGroup({});
    RunCleanups();
    PrintTimeTable(wall, Metric::WallMicroseconds, "one fixed run: indicative only");
    PrintScalingTable(wall, Metric::WallMicroseconds);
    PrintTimeTable(faults, Metric::Count, "minor page faults, getrusage, one fixed run");
    return 0;
}

void RunHeap(int repetitions)
{
    std::map<std::string, HeapResult> heap;
    for (HeapCase& c : HeapCases()) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<HeapResult> results;
        for (int i = 0; i < repetitions; ++i)
            results.push_back(c.run());
        std::sort(results.begin(), results.end(),
                  [](const HeapResult& a, const HeapResult& b) { return a.bytes < b.bytes; });
        heap[c.id] = results[results.size() / 2];
        std::fprintf(
            stderr, "heap: %s (%.1f s)\n", c.id.c_str(),
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    PrintHeapTable(heap);
}

} // namespace

int main(int argc, char** argv)
{
    std::string value;
    if (TakeFlag(argc, argv, "--callgrind-report", &value))
        return ReportCallgrind(value);
    const bool fixed = TakeFlag(argc, argv, "--fixed");
    std::string only;
    TakeFlag(argc, argv, "--only", &only);
    const bool heap = !TakeFlag(argc, argv, "--no-heap");
    SetFullScale(TakeFlag(argc, argv, "--full-scale"));

    qInstallMessageHandler(&CountMessage);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the README tells hosts: a CJK family stands in for "Microsoft YaHei", so
    // every widget lays out and draws real glyphs.
    if (!HasFontFamily(QStringLiteral("Microsoft YaHei"))) {
        for (const QString& family :
             {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
              QStringLiteral("Source Han Sans SC")}) {
            if (HasFontFamily(family)) {
                QFont::insertSubstitution(QStringLiteral("Microsoft YaHei"), family);
                std::fprintf(stderr, "vantorix_bench: Microsoft YaHei -> %s\n", qPrintable(family));
                break;
            }
        }
    }
    Host::Create();
    RegisterPeerCases();
    RegisterOurCases();

    int result = 0;
    if (fixed) {
        result = RunFixed(only);
    } else {
        // Defaults that give medians; flags on the command line come later and win.
        std::vector<char*> args(argv, argv + argc);
        static char repetitions[] = "--benchmark_repetitions=5";
        static char aggregates[] = "--benchmark_report_aggregates_only=true";
        static char minTime[] = "--benchmark_min_time=0.2";
        args.insert(args.begin() + 1, {repetitions, aggregates, minTime});
        int count = int(args.size());
        benchmark::Initialize(&count, args.data());
        if (benchmark::ReportUnrecognizedArguments(count, args.data()))
            return 1;
        for (Case& c : Cases()) {
            auto* b = benchmark::RegisterBenchmark(c.id.c_str(), [&c](benchmark::State& state) {
                EnterGroup(c.group);
                if (c.setUp)
                    c.setUp();
                BenchmarkClock clock(state);
                for (auto _ : state)
                    c.op(clock);
                if (c.tearDown)
                    c.tearDown();
            });
            b->UseRealTime()->Unit(benchmark::kMicrosecond);
            if (c.iterations > 0)
                b->Iterations(c.iterations);
        }
        MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        EnterGroup({});
        RunCleanups();
        PrintTimeTable(reporter.wall, Metric::WallMicroseconds, "median of the repetitions");
        PrintScalingTable(reporter.wall, Metric::WallMicroseconds);
        if (heap)
            RunHeap(3);
    }
    Host::Destroy();
    PrintMessageCounts();
    return result;
}
