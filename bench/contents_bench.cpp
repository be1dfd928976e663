// Showing one spread of the table of contents (28 summary buttons) out of books of
// 1k, 4k and 16380 records: what every page turn and every redraw of the spread costs.
#include <QApplication>
#include <unistd.h>

#include "bench/realistic_book.h"
#include "book_ui/main_window.h"
#include "book_ui/program_services.h"
#include "book_ui/toc_window.h"
#include "platform/ui/window_services.h"

namespace {

QApplication& Application() {
    static int argc = 1;
    static char name[] = "contents_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new platform::WindowServices;  // for the whole run, as the application
        auto* made = new QApplication(argc, argv);
        book_ui::InstallProgramServices();
        return made;
    }();
    return *application;
}

void BM_ShowSpread(benchmark::State& state) {
    Application();
    const int count = static_cast<int>(state.range(0));
    // The window opens the book "DATA.dat" of the current directory.
    const std::string dir = realistic::Setup().dir + "/contents-" + std::to_string(count);
    std::filesystem::create_directories(dir);
    realistic::WriteFile(dir + "/DATA.dat", realistic::FileBytes(realistic::InBookOrder(*realistic::Book(count)),
                                                                 realistic::Layout::Current));
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    {
        book_ui::MainWindow frame("Kivrolen");
        if (!frame.setupWindow() || frame.child()->book().Records.Count() != count) state.SkipWithError("not opened");
        for (auto _ : state) frame.child()->RefreshContents();
    }
    std::filesystem::current_path(previous);
    state.SetComplexityN(count);
}
BENCHMARK(BM_ShowSpread)->Apply(realistic::OverBookSizes)->Unit(benchmark::kMicrosecond);

}  // namespace
