// What a new process of the tools costs for one piece of work, measured as the processor time
// (user and system, every thread) the child process used, from the kernel's account of it:
//
//   BM_PrintJobOnePage     vplxprint --pages 1 (the graphics driver loaded by name, an engine
//                          device, one blank page, the job's bytes in the spool folder) against
//                          vplxprint --help (the same program loaded and started, no job)
//   BM_PrintJobPerPage     vplxprint --pages 1001 against --pages 1: the cost of 1,000 more pages
//   BM_FirstDocumentSheet  vplxprops sheet --doc with a script that cancels it (the printer
//                          interface loaded, the document sheet with its pages made and shown)
//                          against vplxprops --help
//
// Each round runs the anchor and then the subject, one after the other; the medians of the
// rounds are reported (anchor_ms, subject_ms, their difference and ratio; per_page_us for the
// pages). A run fails the benchmark unless it exits 0 and prints what its work leaves: the spool
// file of the job (which must exist and hold bytes) or the sheet's result line.
//
// The root is a new folder under $TMPDIR, set up once by vplxctl demo (the model's driver and
// the printer "VPLX Sample") and removed at exit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run {
    bool ok = false;
    int status = -1;
    double cpuMs = 0;
    std::string out;
};

std::string g_root;

// Runs the tool `name` of this build with `args`, its standard output caught; the processor
// time of the child from wait4. The child is started with posix_spawn, which does not copy this
// process's page tables for the moment before the program is replaced: the time the child is
// charged is that of the tool, not of a copy of the benchmark.
Run RunTool(const char* name, const std::vector<std::string>& args)
{
    Run r;
    int pipefd[2];
    if (pipe(pipefd) != 0) return r;
    std::string path = std::string(VPLX_BIN_DIR) + "/" + name;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The environment of this process with VPLX_ROOT naming the benchmark's root.
    std::string rootVar = "VPLX_ROOT=" + g_root;
    std::vector<char*> envp;
    for (char** e = environ; *e; e++)
        if (strncmp(*e, "VPLX_ROOT=", 10) != 0) envp.push_back(*e);
    envp.push_back(const_cast<char*>(rootVar.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    posix_spawn_file_actions_addclose(&actions, pipefd[1]);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        return r;
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) r.out.append(buf, (size_t)n);
    close(pipefd[0]);
    struct rusage ru;
    if (wait4(pid, &r.status, 0, &ru) != pid) return r;
    r.cpuMs = (double)(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
              (double)(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    r.ok = WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
    return r;
}

void RemoveRoot()
{
    if (g_root.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(g_root).parent_path(), ec);
}

// The root with the demo's printer, made once (aborts when it cannot be made).
void Root()
{
    if (!g_root.empty()) return;
    const char* tmp = getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/vplx-bench-XXXXXX";
    std::vector<char> dir(tmpl.begin(), tmpl.end());
    dir.push_back(0);
    if (!mkdtemp(dir.data())) abort();
    g_root = std::string(dir.data()) + "/root";
    atexit(RemoveRoot);
    Run r = RunTool("vplxctl", {"demo"});
    if (!r.ok) {
        fprintf(stderr, "vplxctl demo failed (status %d)\n", r.status);
        abort();
    }
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The spool file a vplxprint run names on its line "  (HOST PATH)", when it holds bytes.
bool PrintedJob(const Run& r, std::string* why)
{
    size_t open = r.out.rfind("  (/"), close = open == std::string::npos ? open : r.out.find(')', open);
    if (open == std::string::npos || close == std::string::npos) {
        *why = "no spool file named: " + r.out;
        return false;
    }
    std::string path = r.out.substr(open + 3, close - open - 3);
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || st.st_size <= 0) {
        *why = "the spool file is missing or empty: " + path;
        return false;
    }
    unlink(path.c_str());  // the rounds do not fill the spool folder
    return true;
}

bool ShowedHelp(const Run& r, const char* tool, std::string* why)
{
    if (r.ok && r.out.find("usage: " + std::string(tool)) != std::string::npos) return true;
    *why = std::string(tool) + " --help failed";
    return false;
}

typedef bool (*Check)(const Run&, std::string*);

// Rounds of anchor then subject; the medians, their difference and ratio.
void Pair(benchmark::State& state, const char* tool, const std::vector<std::string>& anchorArgs, Check anchorOk,
          const std::vector<std::string>& subjectArgs, Check subjectOk, double* anchorMs, double* subjectMs)
{
    Root();
    std::vector<double> a, s;
    std::string why;
    for (auto _ : state) {
        Run ra = RunTool(tool, anchorArgs);
        if (!anchorOk(ra, &why)) {
            state.SkipWithError(("anchor: " + why).c_str());
            return;
        }
        Run rs = RunTool(tool, subjectArgs);
        if (!rs.ok || !subjectOk(rs, &why)) {
            state.SkipWithError(
                ("subject: " + (rs.ok ? why : std::string("exit status ") + std::to_string(rs.status))).c_str());
            return;
        }
        a.push_back(ra.cpuMs);
        s.push_back(rs.cpuMs);
    }
    *anchorMs = Median(a);
    *subjectMs = Median(s);
}

const char kPrinter[] = "VPLX Sample";

bool PrintHelp(const Run& r, std::string* why) { return ShowedHelp(r, "vplxprint", why); }
bool PropsHelp(const Run& r, std::string* why) { return ShowedHelp(r, "vplxprops", why); }

void BM_PrintJobOnePage(benchmark::State& state)
{
    double a = 0, s = 0;
    Pair(state, "vplxprint", {"--help"}, PrintHelp, {"--printer", kPrinter, "--pages", "1"}, PrintedJob, &a, &s);
    state.counters["help_cpu_ms"] = a;
    state.counters["job_cpu_ms"] = s;
    state.counters["job_minus_help_ms"] = s - a;
    state.counters["job_over_help"] = a > 0 ? s / a : 0;
}
BENCHMARK(BM_PrintJobOnePage)->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_PrintJobPerPage(benchmark::State& state)
{
    double a = 0, s = 0;
    Pair(state, "vplxprint", {"--printer", kPrinter, "--pages", "1"}, PrintedJob, {"--printer", kPrinter, "--pages", "1001"},
         PrintedJob, &a, &s);
    state.counters["one_page_cpu_ms"] = a;
    state.counters["pages_1001_cpu_ms"] = s;
    state.counters["per_page_us"] = (s - a) * 1e3 / 1000;
}
BENCHMARK(BM_PrintJobPerPage)->Iterations(7)->Unit(benchmark::kMillisecond);

// The script cancels the sheet at once: what is timed is the sheet's making and showing.
std::string CancelScript()
{
    static std::string path = [] {
        Root();
        std::string p = std::filesystem::path(g_root).parent_path().string() + "/cancel.txt";
        std::ofstream(p) << "cancel\n";
        return p;
    }();
    return path;
}

bool SheetCancelled(const Run& r, std::string* why)
{
    if (r.out.find("sheet: document, result IDCANCEL") != std::string::npos) return true;
    *why = "no cancelled document sheet: " + r.out;
    return false;
}

void BM_FirstDocumentSheet(benchmark::State& state)
{
    double a = 0, s = 0;
    std::string script = CancelScript();
    Pair(state, "vplxprops", {"--help"}, PropsHelp, {"sheet", "--printer", kPrinter, "--doc", "--script", script},
         SheetCancelled, &a, &s);
    state.counters["help_cpu_ms"] = a;
    state.counters["sheet_cpu_ms"] = s;
    state.counters["sheet_minus_help_ms"] = s - a;
    state.counters["sheet_over_help"] = a > 0 ? s / a : 0;
}
BENCHMARK(BM_FirstDocumentSheet)->Iterations(9)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
