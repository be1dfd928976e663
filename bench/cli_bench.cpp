// kivrolen-cli's read-only commands, ls, search and show, on a book of one record and
// on a full one, from the start of the process to its end.
// It is the real kivrolen-cli, timed from outside with its output going to /dev/null;
// peak_rss_MiB is the child's peak resident memory (wait4). Each size has a directory
// of its own for the book and HOME, on tmpfs.
// BM_CliInstructions counts the same under callgrind (valgrind on PATH), the firm
// figure on a busy machine.
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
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
    bool ended = false;    // with status 0
    double ms = 0;         // from the fork to the end
    double peakMiB = 0;
};

// The directory of the book of `count` records, made on first use.
const std::string& BookDir(int count) {
    static bench_child::MemoryDir root("kiv-cli-bench");
    static std::map<int, std::string> dirs;
    auto found = dirs.find(count);
    if (found != dirs.end()) return found->second;
    const std::string dir = root.path + "/" + std::to_string(count);
    std::filesystem::create_directories(dir);
    realistic::WriteFile(dir + "/DATA.dat",
                         realistic::FileBytes(realistic::InBookOrder(*realistic::Book(count)), realistic::Layout::Current));
    // The book made here is freed and its pages given back: a child forked from this
    // process starts with its resident pages, which the child's peak would count.
    malloc_trim(0);
    return dirs.emplace(count, dir).first->second;
}

// The Type of the one-record book: what search looks for, so that it finds in both books.
std::string SearchedText() {
    return realistic::Book(1)->Records.At(0).Field(core::TypeField);
}

// The command's words after the program's name.
std::vector<std::string> CommandWords(int64_t command, const std::string& dir) {
    std::vector<std::string> words = {"--book", dir + "/DATA.dat"};
    switch (command) {
        case 0: words.emplace_back("ls"); break;
        case 1: words.insert(words.end(), {"ls", "--json"}); break;
        case 2: words.insert(words.end(), {"search", SearchedText()}); break;
        default: words.insert(words.end(), {"show", "1"}); break;
    }
    return words;
}

Run RunProgram(const std::string& dir, const std::vector<std::string>& words,
               const std::vector<std::string>& wrapper = {}) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        const std::string name = text.substr(0, text.find('='));
        if (name != "HOME" && name != "KIVROLEN_BOOK_DIR") variables.push_back(text);
    }
    variables.push_back("HOME=" + dir);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> all = wrapper;
    all.emplace_back(KIV_CLI_PROGRAM);
    all.insert(all.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& word : all) argv.push_back(word.data());
    argv.push_back(nullptr);

    Run run;
    const int64_t started = bench_child::Now();
    const pid_t child = fork();
    if (child == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        if (chdir(dir.c_str()) != 0 || dup2(devNull, 0) != 0 || dup2(devNull, 1) != 1 || dup2(devNull, 2) != 2) {
            _exit(127);
        }
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child > 0 && wait4(child, &status, 0, &usage) == child) run.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.ms = static_cast<double>(bench_child::Now() - started) / 1e6;
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

constexpr const char* CommandNames[] = {"ls", "ls --json", "search", "show"};

// Manual time: the whole run. Arguments: the command (0 ls, 1 ls --json, 2 search,
// 3 show 1) and the records.
void BM_Cli(benchmark::State& state) {
    const std::string& dir = BookDir(static_cast<int>(state.range(1)));
    const std::vector<std::string> words = CommandWords(state.range(0), dir);
    double peak = 0;
    for (auto _ : state) {
        const Run run = RunProgram(dir, words);
        if (!run.ended) {
            state.SkipWithError("the command did not end well");
            break;
        }
        state.SetIterationTime(run.ms / 1e3);
        peak = std::max(peak, run.peakMiB);
    }
    state.SetLabel(CommandNames[state.range(0)]);
    state.counters["peak_rss_MiB"] = peak;
}
BENCHMARK(BM_Cli)
    ->ArgsProduct({{0, 1, 2, 3}, {1, realistic::FullBook}})
    ->ArgNames({"command", "records"})
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// The instructions callgrind counts in one dump file.
uint64_t DumpTotal(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    uint64_t total = 0;
    while (std::getline(in, line)) {
        if (line.rfind("totals:", 0) == 0) std::istringstream(line.substr(line.find(':') + 1)) >> total;
    }
    return total;
}

// Ir: every instruction of the run.
void BM_CliInstructions(benchmark::State& state) {
    const std::string& dir = BookDir(static_cast<int>(state.range(1)));
    const std::vector<std::string> words = CommandWords(state.range(0), dir);
    const std::string out = dir + "/callgrind";
    for (auto _ : state) {
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        const Run run = RunProgram(dir, words, {"valgrind", "--tool=callgrind", "--dump-instr=no",
                                                "--callgrind-out-file=" + out + "/counts"});
        if (!run.ended) {
            state.SkipWithError("the command did not run under callgrind (is valgrind on PATH?)");
            break;
        }
        state.counters["Ir"] = static_cast<double>(DumpTotal(out + "/counts"));
    }
    state.SetLabel(CommandNames[state.range(0)]);
}
BENCHMARK(BM_CliInstructions)
    ->ArgsProduct({{0, 1, 2, 3}, {1, realistic::FullBook}})
    ->ArgNames({"command", "records"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
