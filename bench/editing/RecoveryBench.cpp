// What keeping the unsaved changes for recovery costs the window's thread on the document of 100
// files: taking the text and handing it to the worker thread (goal 50 ms), against writing the
// same text to the file on the window's thread as the worker does, and the writer's text alone.
#include "EditorBenchSupport.h"

#include "document/TemplateWriter.h"
#include "platform/Platform.h"
#include "shell/Recovery.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace {

using Clock = std::chrono::steady_clock;

double gTakeMs = std::numeric_limits<double>::max();
double gWriteHereMs = std::numeric_limits<double>::max();
double gTextMs = std::numeric_limits<double>::max();
std::size_t gBytes = 0;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The 100 template files of the editor benchmark's folder read as one modified document.
EditorDocument& Document()
{
    static EditorDocument document;
    static bool filled = false;
    if (!filled) {
        const std::string text = ButtonFileText();
        document.Reset([&](clsOvrinInterface& d) {
            for (int f = 0; f < 100; ++f)
                ReadTemplateText(d, text, false);
        });
        document.UndoStack().resetClean();
        filled = true;
    }
    return document;
}

RecoveryRecord Snapshot()
{
    RecoveryRecord record;
    record.original = "/skins/800_480/ui/file0.ui";
    record.text = WriteTemplateText(Document().Document());
    return record;
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_RecoveryOnTheWindowThread(benchmark::State& state)
{
    Recovery::SetFolder((Folder().path() + QStringLiteral("/recovery")).toStdString());
    Recovery recovery(Document(), [] { return std::optional<RecoveryRecord>(Snapshot()); });
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&recovery, &Recovery::Written, &loop, &QEventLoop::quit);
        const Clock::time_point start = Clock::now();
        recovery.WriteNow();
        const double ms = Ms(Clock::now() - start);
        state.SetIterationTime(ms / 1000.0);
        gTakeMs = std::min(gTakeMs, ms);
        // The worker's write is not the window's time: waited for outside the measure.
        loop.exec();
    }
    recovery.EndCleanly();
}

void BM_WritingOnTheWindowThread(benchmark::State& state)
{
    const std::string part = (Folder().path() + QStringLiteral("/here.part")).toStdString();
    const std::string file = (Folder().path() + QStringLiteral("/here.recovery")).toStdString();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const RecoveryRecord record = Snapshot();
        // As the worker writes it: whole, on the disk, then put in place.
        std::FILE* out = std::fopen(part.c_str(), "wb");
        const std::string header = RecoveryHeader(record);
        std::fwrite(header.data(), 1, header.size(), out);
        std::fwrite(record.text.data(), 1, record.text.size(), out);
        std::fflush(out);
        SyncFileToDisk(out);
        std::fclose(out);
        std::filesystem::rename(part, file);
        const double ms = Ms(Clock::now() - start);
        state.SetIterationTime(ms / 1000.0);
        gWriteHereMs = std::min(gWriteHereMs, ms);
        gBytes = record.text.size();
    }
}

void BM_WriteTemplateTextAlone(benchmark::State& state)
{
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const std::string text = WriteTemplateText(Document().Document());
        benchmark::DoNotOptimize(text.data());
        const double ms = Ms(Clock::now() - start);
        state.SetIterationTime(ms / 1000.0);
        gTextMs = std::min(gTextMs, ms);
    }
}

BENCHMARK(BM_RecoveryOnTheWindowThread)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritingOnTheWindowThread)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTemplateTextAlone)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nThe document of 100 files, %.1f MB of text. Fastest of each:\n",
        static_cast<double>(gBytes) / (1024.0 * 1024.0));
    std::printf("the window's part of keeping it for recovery: %.1f ms (goal 50 ms); writing it on "
                "the window's thread instead: %.1f ms (%.2f times as long); the writer's text "
                "alone: %.1f ms\n",
        gTakeMs, gWriteHereMs, gWriteHereMs / gTakeMs, gTextMs);
    return 0;
}
