// Times how long a program takes from exec until its window is on screen,
// and how much memory it has taken by then, watching from outside as an X
// client: the programs measured carry no benchmarking code.
//
//   window_startup [--runs N] [--settle-ms MS] [--limit-name TEXT] [--trace] PROGRAM LIMIT
//
// PROGRAM and LIMIT are started in turn, N times each. A run ends at the first
// drawing into the first top-level window that maps (the server reports it
// through the DAMAGE extension on the root window, which also covers drawing
// into its children, so nothing the program draws can slip past before the
// watch is set up); the CPU time its threads used until then is noted too.
// MS milliseconds later the peak resident memory (VmHWM) is read from /proc
// and the program is ended. Prints the medians and their ratios, naming the
// limit by TEXT (its file name unless given).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double runTimeoutMs = 20'000;

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A window can go away between an event and our question about it.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

struct Launch {
    double mapMs = 0; // exec to the window mapped
    double drawMs = 0; // exec to its first drawing
    double cpuMs = 0; // CPU time of all its threads until its first drawing
    long peakKb = 0; // VmHWM
    long residentKb = 0; // VmRSS
};

long statusField(pid_t pid, const std::string &field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

// The time on a CPU of every thread of the process, from the scheduler's
// statistics in nanoseconds: unlike the time on the clock, it hardly changes
// when other work shares the machine.
double cpuTimeMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir)
        return 0;
    double total = 0;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        double onCpuNs = 0;
        if (stat >> onCpuNs)
            total += onCpuNs / 1e6;
    }
    closedir(dir);
    return total;
}

void endChild(pid_t pid)
{
    kill(pid, SIGTERM);
    const double deadline = nowMs() + 3000;
    while (nowMs() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(2000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool overlaps(const XRectangle &a, int x, int y, int width, int height)
{
    return a.x < x + width && x < a.x + a.width && a.y < y + height && y < a.y + a.height;
}

class Watcher {
public:
    Watcher()
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_) {
            std::fprintf(stderr, "window_startup: cannot open the display\n");
            std::exit(2);
        }
        XSetErrorHandler(ignoreXError);
        int errorBase = 0;
        if (!XDamageQueryExtension(display_, &damageEventBase_, &errorBase)) {
            std::fprintf(stderr, "window_startup: the X server has no DAMAGE extension\n");
            std::exit(2);
        }
        root_ = DefaultRootWindow(display_);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        XDamageCreate(display_, root_, XDamageReportRawRectangles);
        XSync(display_, False);
        // The programs started must not inherit our connection.
        fcntl(ConnectionNumber(display_), F_SETFD, FD_CLOEXEC);

        execAt_ = static_cast<double *>(mmap(nullptr, sizeof(double), PROT_READ | PROT_WRITE,
                                             MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        if (execAt_ == MAP_FAILED) {
            std::perror("window_startup: mmap");
            std::exit(2);
        }
    }

    std::optional<Launch> launch(const char *program, int settleMs, bool trace)
    {
        // Forget what the last program did on its way out.
        XSync(display_, False);
        while (XPending(display_)) {
            XEvent ev;
            XNextEvent(display_, &ev);
        }

        *execAt_ = 0;
        const pid_t pid = fork();
        if (pid == 0) {
            if (!trace) {
                const int null = open("/dev/null", O_WRONLY);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            // Taken in the child so that the clock starts at exec itself.
            *execAt_ = nowMs();
            execl(program, program, static_cast<char *>(nullptr));
            _exit(127);
        }
        if (pid < 0) {
            std::perror("window_startup: fork");
            return std::nullopt;
        }

        Launch result;
        Window window = 0;
        int wx = 0, wy = 0, wwidth = 0, wheight = 0;
        double drawnAt = 0;
        const double deadline = nowMs() + runTimeoutMs;
        const auto since = [&](double t) {
            return t - *execAt_;
        };

        while (nowMs() < deadline) {
            while (XPending(display_)) {
                XEvent ev;
                XNextEvent(display_, &ev);
                const double t = nowMs();
                if (ev.type == MapNotify && ev.xmap.event == root_ && !ev.xmap.override_redirect
                    && window == 0) {
                    XWindowAttributes attributes{};
                    if (!XGetWindowAttributes(display_, ev.xmap.window, &attributes))
                        continue;
                    window = ev.xmap.window;
                    wx = attributes.x;
                    wy = attributes.y;
                    wwidth = attributes.width + 2 * attributes.border_width;
                    wheight = attributes.height + 2 * attributes.border_width;
                    result.mapMs = since(t);
                    if (trace)
                        std::printf("%8.2f ms  map 0x%lx %dx%d+%d+%d\n", since(t), window, wwidth,
                                    wheight, wx, wy);
                } else if (ev.type == damageEventBase_ + XDamageNotify) {
                    const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(ev);
                    const bool inWindow
                        = window != 0 && overlaps(damage.area, wx, wy, wwidth, wheight);
                    if (trace)
                        std::printf("%8.2f ms  damage %dx%d+%d+%d%s, %d colours on screen\n",
                                    since(t), damage.area.width, damage.area.height, damage.area.x,
                                    damage.area.y, inWindow ? " in window" : "",
                                    inWindow ? colourCount(wx, wy, wwidth, wheight) : 0);
                    if (inWindow && drawnAt == 0) {
                        drawnAt = t;
                        result.drawMs = since(t);
                        result.cpuMs = cpuTimeMs(pid);
                    }
                } else if (trace) {
                    std::printf("%8.2f ms  event %d\n", since(t), ev.type);
                }
            }
            if (drawnAt != 0 && nowMs() >= drawnAt + settleMs)
                break;
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                std::fprintf(stderr, "window_startup: %s ended before drawing its window\n",
                             program);
                return std::nullopt;
            }
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, drawnAt != 0 ? 1 : 5);
        }

        if (drawnAt == 0) {
            std::fprintf(stderr, "window_startup: %s drew no window in time\n", program);
            endChild(pid);
            return std::nullopt;
        }
        result.peakKb = statusField(pid, "VmHWM");
        result.residentKb = statusField(pid, "VmRSS");
        endChild(pid);
        return result;
    }

private:
    // How many colours the screen shows in a rectangle: one means a blank
    // fill, more means something was drawn. Only for --trace, to check by
    // eye that a damage counted as the first draw is not a background fill.
    int colourCount(int x, int y, int width, int height)
    {
        XImage *image = XGetImage(display_, root_, x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image)
            return 0;
        std::vector<unsigned long> pixels;
        for (int py = 0; py < height; ++py) {
            for (int px = 0; px < width; ++px)
                pixels.push_back(XGetPixel(image, px, py));
        }
        XDestroyImage(image);
        std::sort(pixels.begin(), pixels.end());
        return static_cast<int>(std::unique(pixels.begin(), pixels.end()) - pixels.begin());
    }

    Display *display_ = nullptr;
    Window root_ = 0;
    int damageEventBase_ = 0;
    double *execAt_ = nullptr;
};

template<typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string baseName(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void usage()
{
    std::fprintf(stderr,
                 "usage: window_startup [--runs N] [--settle-ms MS] [--limit-name TEXT] [--trace] "
                 "PROGRAM LIMIT\n");
    std::exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 21;
    int settleMs = 300;
    bool trace = false;
    std::string limitName;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (arg == "--settle-ms" && i + 1 < argc)
            settleMs = std::atoi(argv[++i]);
        else if (arg == "--limit-name" && i + 1 < argc)
            limitName = argv[++i];
        else if (arg == "--trace")
            trace = true;
        else if (!arg.empty() && arg[0] == '-')
            usage();
        else
            programs.push_back(arg);
    }
    if (programs.size() != 2 || runs < 1)
        usage();

    Watcher watcher;
    struct Series {
        std::string name;
        std::vector<double> map, draw, cpu;
        std::vector<long> peak, resident;
    };
    Series series[2];
    series[0].name = baseName(programs[0]);
    series[1].name = baseName(programs[1]);
    if (limitName.empty())
        limitName = series[1].name;
    const char *against = limitName.c_str();

    // One run of each first, unrecorded, so that neither pays alone for cold
    // caches (fontconfig, the page cache).
    for (const std::string &program : programs) {
        if (trace)
            std::printf("-- %s (warm-up)\n", program.c_str());
        if (!watcher.launch(program.c_str(), settleMs, trace))
            return 1;
    }
    for (int run = 0; run < runs; ++run) {
        // Alternate which goes first, so that neither always follows the other.
        for (int k = 0; k < 2; ++k) {
            const auto i = static_cast<std::size_t>((run + k) % 2);
            if (trace)
                std::printf("-- %s\n", programs[i].c_str());
            const auto launch = watcher.launch(programs[i].c_str(), settleMs, trace);
            if (!launch)
                return 1;
            series[i].map.push_back(launch->mapMs);
            series[i].draw.push_back(launch->drawMs);
            series[i].cpu.push_back(launch->cpuMs);
            series[i].peak.push_back(launch->peakKb);
            series[i].resident.push_back(launch->residentKb);
        }
    }

    std::printf("Start-up from exec, median of %d runs each (min .. max of first draw):\n", runs);
    for (const Series &s : series) {
        const auto [low, high] = std::minmax_element(s.draw.begin(), s.draw.end());
        std::printf("  %-16s mapped %7.1f ms   first drawn %7.1f ms   (%.1f .. %.1f)   CPU time "
                    "%6.1f ms\n",
                    s.name.c_str(), median(s.map), median(s.draw), *low, *high, median(s.cpu));
    }
    std::printf("Memory %d ms after the first draw, median:\n", settleMs);
    for (const Series &s : series) {
        std::printf("  %-16s VmHWM %7ld kB   VmRSS %7ld kB\n", s.name.c_str(), median(s.peak),
                    median(s.resident));
    }

    // One line per figure for script/bench: what, against, program, limit, unit, ratio, goal.
    const double drawRatio = median(series[0].draw) / median(series[1].draw);
    const double peakRatio
        = static_cast<double>(median(series[0].peak)) / static_cast<double>(median(series[1].peak));
    std::printf("result\tstart-up to first draw\t%s\t%.1f\t%.1f\tms\t%.3f\t1.05\n", against,
                median(series[0].draw), median(series[1].draw), drawRatio);
    // Beside the clock, it shows whether a gap is the program's work or the
    // machine's other load.
    std::printf("result\tCPU time to first draw\t%s\t%.1f\t%.1f\tms\t%.3f\t1.05\n", against,
                median(series[0].cpu), median(series[1].cpu),
                median(series[0].cpu) / median(series[1].cpu));
    std::printf("result\tpeak memory (VmHWM)\t%s\t%ld\t%ld\tkB\t%.3f\t1.05\n", against,
                median(series[0].peak), median(series[1].peak), peakRatio);
    return 0;
}
