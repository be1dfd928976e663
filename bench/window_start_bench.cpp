// The window program from its start to the first painted table of contents, and its
// exit after a run that changed nothing or after one that saves the book once, with a
// book of one record and a full one.
// It is the real kivrolen, unchanged, timed from outside: started under the offscreen
// platform with first_paint_probe preloaded, which reports the first paint and ends the
// program with SIGTERM. Each size has a directory of its own for the book, the
// settings and the runtime directory, on tmpfs; one run first leaves the side files
// there.
// BM_Instructions counts the same under callgrind (valgrind on PATH), the firm figure
// on a busy machine.
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "bench/child_process.h"
#include "bench/realistic_book.h"

extern char** environ;

namespace {

struct Run {
    bool painted = false;
    bool ended = false;     // with status 0
    double startMs = 0;     // from the fork to the first paint
    double exitMs = 0;      // from the first paint to the end
};

// Starts the program in `dir`, under `wrapper` when given, and waits for its first
// paint and its end.
Run RunProgram(const std::string& dir, const std::vector<std::string>& wrapper = {}) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        const std::string name = text.substr(0, text.find('='));
        if (name != "QT_QPA_PLATFORM" && name != "LD_PRELOAD" && name != "HOME" && name != "XDG_CONFIG_HOME" &&
            name != "XDG_RUNTIME_DIR") {
            variables.push_back(text);
        }
    }
    variables.push_back("QT_QPA_PLATFORM=offscreen");
    variables.push_back(std::string("LD_PRELOAD=") + KIV_PAINT_PROBE);
    variables.push_back("HOME=" + dir);
    variables.push_back("XDG_CONFIG_HOME=" + dir + "/config");
    variables.push_back("XDG_RUNTIME_DIR=" + dir + "/run");
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = wrapper;
    words.emplace_back(KIV_PROGRAM);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    Run run;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return run;
    const int64_t started = bench_child::Now();
    const pid_t child = fork();
    if (child == 0) {
        // The probe writes to descriptor 3.
        if (chdir(dir.c_str()) != 0 || dup2(report[1], 3) != 3) _exit(127);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 2);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(report[1]);
    int64_t painted = 0;
    run.painted = child > 0 && read(report[0], &painted, sizeof painted) == sizeof painted;
    close(report[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) run.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const int64_t ended = bench_child::Now();
    run.startMs = static_cast<double>(painted - started) / 1e6;
    run.exitMs = static_cast<double>(ended - painted) / 1e6;
    return run;
}

// The directory of the book of `count` records, made and run once on first use.
// A `changed` book is in the layout without a password block, which the exit replaces
// with the current one: one save. It is put back before each run.
const std::string& ProgramDir(int count, bool changed) {
    static bench_child::MemoryDir root("kiv-window-bench");
    static std::map<std::pair<int, bool>, std::string> dirs;
    auto found = dirs.find({count, changed});
    if (found != dirs.end()) return found->second;
    const std::string dir = root.path + "/" + std::to_string(count) + (changed ? "-changed" : "");
    std::filesystem::create_directories(dir + "/config");
    std::filesystem::create_directories(dir + "/run");
    std::filesystem::permissions(dir + "/run", std::filesystem::perms::owner_all);
    realistic::WriteFile(dir + "/book.original",
                         realistic::FileBytes(realistic::InBookOrder(*realistic::Book(count)),
                                              changed ? realistic::Layout::NoPasswordBlock : realistic::Layout::Current));
    std::filesystem::copy_file(dir + "/book.original", dir + "/DATA.dat");
    RunProgram(dir);
    return dirs.emplace(std::pair(count, changed), dir).first->second;
}

// The book as the run starts.
void PutBack(const std::string& dir, bool changed) {
    if (!changed) return;
    std::filesystem::copy_file(dir + "/book.original", dir + "/DATA.dat",
                               std::filesystem::copy_options::overwrite_existing);
}

// Manual time: the start to the first paint; exit_ms: the exit after it. Arguments:
// the records, and whether the exit saves the book.
void BM_StartAndExit(benchmark::State& state) {
    const bool changed = state.range(1) != 0;
    const std::string& dir = ProgramDir(static_cast<int>(state.range(0)), changed);
    double exitMs = 0;
    for (auto _ : state) {
        PutBack(dir, changed);
        const Run run = RunProgram(dir);
        if (!run.painted || !run.ended) {
            state.SkipWithError("the program did not paint or did not end well");
            break;
        }
        state.SetIterationTime(run.startMs / 1e3);
        exitMs += run.exitMs;
    }
    state.counters["exit_ms"] = benchmark::Counter(exitMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartAndExit)
    ->ArgsProduct({{1, realistic::FullBook}, {0, 1}})
    ->ArgNames({"records", "saved"})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The instructions callgrind counts in one dump file; its trigger in `trigger`.
uint64_t DumpTotal(const std::filesystem::path& file, std::string& trigger) {
    std::ifstream in(file);
    std::string line;
    uint64_t total = 0;
    while (std::getline(in, line)) {
        if (line.rfind("desc: Trigger:", 0) == 0) trigger = line;
        if (line.rfind("totals:", 0) == 0) {
            std::istringstream(line.substr(line.find(':') + 1)) >> total;
        }
    }
    return total;
}

// start_Ir: every instruction to the first paint; exit_Ir: those after it.
void BM_Instructions(benchmark::State& state) {
    const bool changed = state.range(1) != 0;
    const std::string& dir = ProgramDir(static_cast<int>(state.range(0)), changed);
    const std::string out = dir + "/callgrind";
    for (auto _ : state) {
        PutBack(dir, changed);
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        const Run run = RunProgram(dir, {"valgrind", "--tool=callgrind", "--dump-instr=no",
                                         "--callgrind-out-file=" + out + "/counts"});
        if (!run.painted || !run.ended) {
            state.SkipWithError("the program did not run under callgrind (is valgrind on PATH?)");
            break;
        }
        double start = 0, exit = 0;
        for (const auto& entry : std::filesystem::directory_iterator(out)) {
            std::string trigger;
            const uint64_t total = DumpTotal(entry.path(), trigger);
            (trigger.find("first paint") != std::string::npos ? start : exit) += static_cast<double>(total);
        }
        state.counters["start_Ir"] = start;
        state.counters["exit_Ir"] = exit;
    }
}
BENCHMARK(BM_Instructions)
    ->ArgsProduct({{1, realistic::FullBook}, {0, 1}})
    ->ArgNames({"records", "saved"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
